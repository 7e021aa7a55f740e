// Pictures drawn scaled onto a screen's 32-bit pixels, each screen pixel worked out from
// where it falls in the whole picture: a picture drawn only inside a box comes out there
// exactly as the whole picture drawn. Free of SDL: a backend hands over the screen's pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

// A picture ready to be scaled: each pixel multiplied by its alpha, the colour bytes where
// the screen keeps them (redShift, greenShift, blueShift: 0, 8 or 16) and alpha in the top
// byte.
struct ScaledSource {
  int width = 0, height = 0;
  bool opaque = true;  // no pixel with alpha below 255
  std::vector<uint32_t> pixels;
};
ScaledSource MakeScaledSource(const Pixels& rgba, int redShift, int greenShift, int blueShift);

// Screen pixels, rows `pitch` pixels apart, and a box of them (right and bottom excluded).
struct ScaleTarget {
  uint32_t* pixels = nullptr;
  int pitch = 0;
};
struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Draws the picture over the screen box at (x, y) of w x h screen pixels (fractions
// allowed): every screen pixel whose centre lies in that box takes the picture at that
// centre, the picture first magnified `sharpness` times by whole blocks and from there
// blended bilinearly to the box's size (sharpness 1: plain bilinear; the whole scale:
// nearest, the blocks crisp). Only pixels inside clip are written. An opaque picture is
// copied, any other laid over what is there by its alpha.
void DrawScaled(const ScaledSource& source, double x, double y, double w, double h, int sharpness,
                const ScaleTarget& target, const PixelBox& clip);
