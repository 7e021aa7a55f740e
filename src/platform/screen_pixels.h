// Screen pixels as the backend's own drawing takes them (scaled_pixels.h). Free of SDL.
#pragma once

#include <cstdint>

// Screen pixels, rows `pitch` pixels apart, the first of them the screen's pixel (left, top):
// the whole screen, or a band of it.
struct ScaleTarget {
  uint32_t* pixels = nullptr;
  int pitch = 0;
  int left = 0, top = 0;
};

// A box of screen pixels, right and bottom excluded.
struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;

  bool operator==(const PixelBox& other) const = default;
};

// A picture drawn mirrored, across (left for right) or down (top for bottom).
struct Mirroring {
  bool across = false, down = false;

  bool operator==(const Mirroring& other) const = default;
};
