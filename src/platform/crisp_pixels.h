// Pixel art scaled and turned as pixel artists do it, for crisp drawing: every picture pixel
// wholly drawn or not at all, blocks of even size, outlines that stay whole under rotation.
// Free of SDL: a backend makes its textures from the results.
#pragma once

#include "picture.h"

// The pixels as crisp drawing shows them: alpha 0 or 255 (at least 128 is drawn), and every
// pixel not drawn is transparent black, so that equal pixels compare equal.
Pixels CrispPixels(const Pixels& pixels);

// Each pixel as a block of times x times pixels.
Pixels Magnified(const Pixels& pixels, int times);

// The edge-aware doubling of pixel art (EPX, also called Scale2x): a pixel's quarter takes
// the colour of the two neighbours it touches when they agree and the other two do not,
// so that diagonal lines come out as lines, not stairs of blocks.
Pixels Doubled(const Pixels& pixels);

// A crisp picture turned clockwise by degrees about its handle point (handleX, handleY),
// at its own resolution: magnified eight times edge-aware, turned, and sampled back at
// each pixel's centre (the way of RotSprite). The result holds the whole turned picture
// with the handle at (turnedHandleX, turnedHandleY) of it; mirroring first, as across and
// down say.
struct TurnedPixels {
  Pixels pixels;
  float handleX = 0.0f, handleY = 0.0f;
};
TurnedPixels Turned(const Pixels& crisp, float degrees, float handleX, float handleY,
                    bool mirroredAcross = false, bool mirroredDown = false);
