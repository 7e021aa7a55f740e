/*
 * Makes the pictures for crisp drawing: alpha all or nothing, blocks enlarged, edges doubled,
 * pictures turned. Turned relies on what CrispPixels gives, since it takes a pixel value of 0 as
 * not drawn. It mirrors the picture, doubles it three times, then looks up each pixel of the
 * result backwards in both the plain and the enlarged copy. Each function returns a new picture
 * and leaves its input as it was.
 */
#include "crisp_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The four bytes become one number, good for comparing and copying whole pixels. x and y must lie
// inside the picture, as nothing checks them here.
uint32_t PixelAt(const Pixels& p, int x, int y) {
  uint32_t value;
  std::memcpy(&value, &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4], 4);
  return value;
}

void SetPixel(Pixels& p, int x, int y, uint32_t value) {
  std::memcpy(&p.rgba[(static_cast<size_t>(y) * p.width + x) * 4], &value, 4);
}

Pixels Blank(int width, int height, bool hasAlpha) {
  Pixels p;
  p.width = width;
  p.height = height;
  p.hasAlpha = hasAlpha;
  p.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  return p;
}

}  // namespace

Pixels CrispPixels(const Pixels& pixels) {
  Pixels crisp = pixels;
  for (size_t at = 0; at + 3 < crisp.rgba.size(); at += 4) {
    if (crisp.rgba[at + 3] >= 128) {
      crisp.rgba[at + 3] = 255;
    } else {
      std::fill_n(crisp.rgba.begin() + static_cast<std::ptrdiff_t>(at), 4, uint8_t{0});
    }
  }
  return crisp;
}

Pixels Magnified(const Pixels& pixels, int times) {
  Pixels big = Blank(pixels.width * times, pixels.height * times, pixels.hasAlpha);
  for (int y = 0; y < big.height; ++y) {
    // Whole division picks the source row, and likewise the column below: with times 3, columns 0
    // to 2 read pixel 0 and column 3 reads pixel 1.
    const uint8_t* from = pixels.rgba.data() + static_cast<size_t>(y / times) * pixels.width * 4;
    uint8_t* to = big.rgba.data() + static_cast<size_t>(y) * big.width * 4;
    for (int x = 0; x < big.width; ++x) std::memcpy(to + x * 4, from + (x / times) * 4, 4);
  }
  return big;
}

Pixels Doubled(const Pixels& pixels) {
  Pixels big = Blank(pixels.width * 2, pixels.height * 2, pixels.hasAlpha);
  const int w = pixels.width, h = pixels.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = PixelAt(pixels, x, y);
      // Past the edge a picture repeats its border pixel.
      const uint32_t up = PixelAt(pixels, x, std::max(y - 1, 0));
      const uint32_t right = PixelAt(pixels, std::min(x + 1, w - 1), y);
      const uint32_t left = PixelAt(pixels, std::max(x - 1, 0), y);
      const uint32_t down = PixelAt(pixels, x, std::min(y + 1, h - 1));
      // Top left quarter: if left and up are both red while right and down are not, it becomes
      // red. The next three lines apply the same test to the other corners.
      SetPixel(big, 2 * x, 2 * y, left == up && left != down && up != right ? up : p);
      SetPixel(big, 2 * x + 1, 2 * y, up == right && up != left && right != down ? right : p);
      SetPixel(big, 2 * x, 2 * y + 1, down == left && down != right && left != up ? left : p);
      SetPixel(big, 2 * x + 1, 2 * y + 1, right == down && right != up && down != left ? down : p);
    }
  return big;
}

TurnedPixels Turned(const Pixels& crisp, float degrees, float handleX, float handleY,
                    bool mirroredAcross, bool mirroredDown, int fineness) {
  fineness = std::max(1, fineness);
  constexpr int fine = 8;  // three doublings
  Pixels source = crisp;
  if (mirroredAcross || mirroredDown) {
    for (int y = 0; y < crisp.height; ++y)
      for (int x = 0; x < crisp.width; ++x) {
        SetPixel(source, mirroredAcross ? crisp.width - 1 - x : x,
                 mirroredDown ? crisp.height - 1 - y : y, PixelAt(crisp, x, y));
      }
    // The handle is mirrored with the picture: at width 10, a handle at 3 moves to 7.
    if (mirroredAcross) handleX = static_cast<float>(crisp.width) - handleX;
    if (mirroredDown) handleY = static_cast<float>(crisp.height) - handleY;
  }
  const Pixels big = Doubled(Doubled(Doubled(source)));

  // The turned picture holds every corner of the picture, whichever way it turns.
  double reach = 0;
  for (double cx : {0.0, static_cast<double>(crisp.width)})
    for (double cy : {0.0, static_cast<double>(crisp.height)})
      reach = std::max(reach, std::hypot(cx - handleX, cy - handleY));
  // A 4 by 4 picture with its handle at (2, 2) reaches 2.83; at fineness 2 that is 5.66, rounded
  // up to 6, plus 1, so the result is 14 by 14.
  const int half = static_cast<int>(std::ceil(reach * fineness)) + 1;
  TurnedPixels turned;
  turned.pixels = Blank(2 * half, 2 * half, true);
  turned.handleX = static_cast<float>(half);
  turned.handleY = static_cast<float>(half);

  const double angle = static_cast<double>(degrees) * std::numbers::pi / 180.0;
  const double c = std::cos(angle), s = std::sin(angle);
  for (int y = 0; y < turned.pixels.height; ++y)
    for (int x = 0; x < turned.pixels.width; ++x) {
      // Each pixel's centre, turned back onto the picture, read from the fine copy.
      const double dx = (x + 0.5 - half) / fineness, dy = (y + 0.5 - half) / fineness;
      // This is the inverse turn, with y running downwards. At 90 degrees a pixel straight below
      // the handle reads the picture to the right of it, which is a clockwise turn.
      const double u = (c * dx + s * dy + handleX) * fine;
      const double v = (-s * dx + c * dy + handleY) * fine;
      // floor rather than a plain cast, which would bring -0.4 to 0 and draw a border from outside
      // the picture.
      const int bx = static_cast<int>(std::floor(u)), by = static_cast<int>(std::floor(v));
      if (bx < 0 || by < 0 || bx >= big.width || by >= big.height) continue;
      // The outline is the picture's own, pixel for pixel, as the game's course expects it
      // to meet the pegs; inside it the edge-aware colours keep lines and eyes whole.
      const uint32_t own = PixelAt(source, bx / fine, by / fine);
      if (own == 0) continue;
      const uint32_t smooth = PixelAt(big, bx, by);
      // Doubling can leave a corner of a drawn pixel transparent; its own colour fills that in.
      SetPixel(turned.pixels, x, y, smooth != 0 ? smooth : own);
    }
  return turned;
}
