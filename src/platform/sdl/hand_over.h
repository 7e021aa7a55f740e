// How a frame reaches the screen: the frame buffer the frame list draws into, and the
// hand-over of the output pixels it drew to the window system. Chosen once, as a display
// opens (MakeHandOver), with the sink its rectangles go to that the display was made with.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

#include "frame_list.h"

namespace sdl {

class HandOver {
 public:
  virtual ~HandOver() = default;
  // The frame buffer at the output's pixel size, asked at each present (a window that
  // changed its size has new pixels); null pixels where the window has none to give.
  virtual FrameBuffer Buffer() = 0;
  // Gives the window system the buffer's pixels in `box`; false where it refused them, and
  // the window may then show anything until it is handed the whole buffer.
  virtual bool Hand(const PixelBox& box) = 0;
};

// Where a hand-over gives the rectangles of the window's surface to be shown: SDL's
// SDL_UpdateWindowSurfaceRects for the game; a test's own sees the very rectangles SDL is
// given, passes them on to SDL's, and may refuse them (non-zero, SDL's error set).
using ShowRects = std::function<int(SDL_Window* window, const SDL_Rect* rects, int count)>;

// The window's own pixels (SDL's window surface, made at the first Buffer) where they are 32
// bits with a byte for each colour, the frame drawn straight into them; any other layout
// behind a buffer of the game's own, turned into the window's as it is handed; its
// rectangles go to `show`. Called by OpenDisplay once the window is made, with the sink the
// display was made with: the display owns it until it closes.
std::unique_ptr<HandOver> MakeHandOver(SDL_Window* window, ShowRects show);

}  // namespace sdl
