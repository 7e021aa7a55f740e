// Where the bands of a frame drawn by the backend itself go (sdl::DrawsInBands): to the
// window, or in a test to a picture of it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "screen_pixels.h"

namespace sdl {

// Takes the bands of a frame: `pixels`, rows `pitch` apart, are the window's box `box`.
class BandSink {
 public:
  virtual ~BandSink() = default;
  // False once the window system has refused a band: the frames go SDL's way from then on.
  virtual bool Take(const uint32_t* pixels, int pitch, const PixelBox& box) = 0;
  virtual void Show() = 0;  // the frame's last band is handed: its present
};

// window_system.cpp: a sink for the window itself, null where its window system has none
// (not an X server, a pixel layout it cannot take, a failure), the colour bytes where the
// game keeps them (0, 8 or 16). The caller owns it.
BandSink* MakeWindowBands(SDL_Window* window, int red, int green, int blue);
// True once the window system has refused a band to any sink.
bool WindowBandsRefused();

}  // namespace sdl
