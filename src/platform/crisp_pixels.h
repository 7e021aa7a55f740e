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

// A crisp picture turned clockwise by degrees about its handle point (handleX, handleY):
// magnified eight times edge-aware, turned, and sampled back at the centre of each pixel of
// the result (the way of pixel artists' turning), whose pixels are 1 / fineness of the
// picture's. Which pixels are drawn follows the picture's own pixels, so the turned outline
// stands exactly where a plain turn puts it; the colours inside follow the edge-aware copy.
// Drawn, a turn is sampled on the pictures' own grid (fineness 1): each pixel of it one
// colour of the picture's, its outline one picture pixel wide, whatever the scale. The
// handle falls at (phaseX, phaseY) within a pixel of the result (each from 0 to 1), so that
// the result's pixels line up with the grid the screen's pictures are drawn on. The result
// holds the whole turned picture with the handle at (handleX, handleY) of it, in its own
// pixels; mirroring comes first, as across and down say.
struct TurnedPixels {
  Pixels pixels;
  float handleX = 0.0f, handleY = 0.0f;
};
TurnedPixels Turned(const Pixels& crisp, float degrees, float handleX, float handleY,
                    bool mirroredAcross = false, bool mirroredDown = false, int fineness = 1,
                    float phaseX = 0.0f, float phaseY = 0.0f);
