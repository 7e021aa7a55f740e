// Pictures drawn scaled onto a screen's 32-bit pixels, each screen pixel worked out from
// where it falls in the whole picture: a picture drawn only inside a box comes out there
// exactly as the whole picture drawn. Free of SDL: a backend hands over the screen's pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"
#include "screen_pixels.h"

// A picture ready to be scaled: each pixel multiplied by its alpha, the colour bytes where
// the screen keeps them (redShift, greenShift, blueShift: 0, 8 or 16) and alpha in the top
// byte.
struct ScaledSource {
  int width = 0, height = 0;
  bool opaque = true;  // no pixel with alpha below 255
  std::vector<uint32_t> pixels;
};
ScaledSource MakeScaledSource(const Pixels& rgba, int redShift, int greenShift, int blueShift);


// Draws the picture over the screen box at (x, y) of w x h screen pixels (fractions
// allowed): every screen pixel whose centre lies in that box takes the picture at that
// centre, the picture first magnified `sharpness` times by whole blocks and from there
// blended bilinearly to the box's size (sharpness 1: plain bilinear; the whole scale:
// nearest, the blocks crisp), mirrored as asked. Only pixels inside clip are written, and
// clip lies within the target. An opaque picture is copied, any other laid over what is
// there by its alpha.
void DrawScaled(const ScaledSource& source, double x, double y, double w, double h, int sharpness,
                const ScaleTarget& target, const PixelBox& clip, Mirroring mirror = {});

// Draws the picture over the screen box at (x, y) of w x h, mirrored as asked, then turned
// by `degrees` (clockwise on the screen) about the screen point (cx, cy): every screen pixel
// whose centre lies in the turned box takes the picture where that centre falls before the
// turn, bilinearly when smooth, else the picture pixel it falls in. Laid over what is there
// by its alpha; only pixels inside clip are written.
void DrawTurned(const ScaledSource& source, double x, double y, double w, double h, double degrees,
                double cx, double cy, Mirroring mirror, bool smooth, const ScaleTarget& target,
                const PixelBox& clip);
