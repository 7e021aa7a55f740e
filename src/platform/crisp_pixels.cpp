#include "crisp_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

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
                    bool mirroredAcross, bool mirroredDown, int fineness, float phaseX,
                    float phaseY) {
  fineness = std::max(1, fineness);
  constexpr int fine = 8;  // three doublings
  Pixels source = crisp;
  if (mirroredAcross || mirroredDown) {
    for (int y = 0; y < crisp.height; ++y)
      for (int x = 0; x < crisp.width; ++x) {
        SetPixel(source, mirroredAcross ? crisp.width - 1 - x : x,
                 mirroredDown ? crisp.height - 1 - y : y, PixelAt(crisp, x, y));
      }
    if (mirroredAcross) handleX = static_cast<float>(crisp.width) - handleX;
    if (mirroredDown) handleY = static_cast<float>(crisp.height) - handleY;
  }
  const Pixels big = Doubled(Doubled(Doubled(source)));

  // The turned picture holds every corner of the picture, whichever way it turns.
  double reach = 0;
  for (double cx : {0.0, static_cast<double>(crisp.width)})
    for (double cy : {0.0, static_cast<double>(crisp.height)})
      reach = std::max(reach, std::hypot(cx - handleX, cy - handleY));
  const int half = static_cast<int>(std::ceil(reach * fineness)) + 1;
  TurnedPixels turned;
  turned.pixels = Blank(2 * half, 2 * half, true);
  turned.handleX = static_cast<float>(half) + phaseX;
  turned.handleY = static_cast<float>(half) + phaseY;

  const double angle = static_cast<double>(degrees) * std::numbers::pi / 180.0;
  const double c = std::cos(angle), s = std::sin(angle);
  const int w = turned.pixels.width, h = turned.pixels.height;
  // Where each pixel of the result reads the picture (in its pixels), and whether it is drawn.
  std::vector<double> readX(static_cast<size_t>(w) * h), readY(readX.size());
  std::vector<uint8_t> drawn(readX.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each pixel's centre, turned back onto the picture, read from the fine copy.
      const double dx = (x + 0.5 - turned.handleX) / fineness;
      const double dy = (y + 0.5 - turned.handleY) / fineness;
      const double u = (c * dx + s * dy + handleX) * fine;
      const double v = (-s * dx + c * dy + handleY) * fine;
      const int bx = static_cast<int>(std::floor(u)), by = static_cast<int>(std::floor(v));
      if (bx < 0 || by < 0 || bx >= big.width || by >= big.height) continue;
      // The outline is the picture's own, pixel for pixel, as the game's course expects it
      // to meet the pegs; inside it the edge-aware colours keep lines and eyes whole.
      const uint32_t own = PixelAt(source, bx / fine, by / fine);
      if (own == 0) continue;
      const uint32_t smooth = PixelAt(big, bx, by);
      SetPixel(turned.pixels, x, y, smooth != 0 ? smooth : own);
      const size_t at = static_cast<size_t>(y) * w + x;
      readX[at] = u / fine;
      readY[at] = v / fine;
      drawn[at] = 1;
    }
  auto isDrawn = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && drawn[static_cast<size_t>(y) * w + x] != 0;
  };
  auto besides = [&](int x, int y) {
    return isDrawn(x - 1, y) + isDrawn(x + 1, y) + isDrawn(x, y - 1) + isDrawn(x, y + 1);
  };
  // The sampling leaves a turned edge uneven by a pixel here and there: a pixel missing from
  // it, held on three sides, is put back (reading where its neighbours read); a pixel
  // standing out of an edge on one neighbour, the edge running on either side of that, is
  // taken off. A pixel alone in the picture stays alone turned. Each mending can make room
  // for another, so a few rounds.
  bool mended = true;
  for (int round = 0; mended && round < 4; ++round) {
    mended = false;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t at = static_cast<size_t>(y) * w + x;
        if (isDrawn(x, y) || besides(x, y) < 3) continue;
        double u = 0, v = 0;
        uint32_t colour = 0;
        for (auto [nx, ny] :
             {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}}) {
          if (!isDrawn(nx, ny)) continue;
          const size_t from = static_cast<size_t>(ny) * w + nx;
          u += readX[from] / besides(x, y);
          v += readY[from] / besides(x, y);
          colour = PixelAt(turned.pixels, nx, ny);
        }
        readX[at] = u;
        readY[at] = v;
        drawn[at] = 1;
        SetPixel(turned.pixels, x, y, colour);
        mended = true;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!isDrawn(x, y) || besides(x, y) != 1) continue;
        const int dx = isDrawn(x + 1, y) - isDrawn(x - 1, y), dy = isDrawn(x, y + 1) - isDrawn(x, y - 1);
        bool straight = true;
        for (int along = -1; along <= 1; ++along)
          straight = straight && isDrawn(x + dx + along * dy, y + dy + along * dx);
        if (!straight) continue;
        drawn[static_cast<size_t>(y) * w + x] = 0;
        SetPixel(turned.pixels, x, y, 0);
        mended = true;
      }
  }
  // The picture's outline: its pixels beside the outside.
  auto ownOutline = [&](int x, int y) {
    auto clear = [&](int px, int py) {
      return px < 0 || py < 0 || px >= source.width || py >= source.height || PixelAt(source, px, py) == 0;
    };
    return !clear(x, y) && (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1));
  };
  // The colour of the nearest pixel of the picture within a few of (u, v) that is, or is not,
  // of its outline; none such: 0.
  auto nearest = [&](double u, double v, bool outline, uint32_t unlike = 0) {
    uint32_t found = 0;
    double best = 9.0;
    for (int py = static_cast<int>(std::floor(v)) - 3; py <= static_cast<int>(std::floor(v)) + 3; ++py)
      for (int px = static_cast<int>(std::floor(u)) - 3; px <= static_cast<int>(std::floor(u)) + 3; ++px) {
        if (px < 0 || py < 0 || px >= source.width || py >= source.height || PixelAt(source, px, py) == 0 ||
            ownOutline(px, py) != outline || (unlike != 0 && PixelAt(source, px, py) == unlike))
          continue;
        const double d = std::hypot(px + 0.5 - u, py + 0.5 - v);
        if (d < best) {
          best = d;
          found = PixelAt(source, px, py);
        }
      }
    return found;
  };
  // The turn's outline is its own pixels beside the outside, each in the colour of the
  // picture's outline nearest it, one pixel wide and closed; a pixel inside it that read the
  // picture's outline takes the colour within instead.
  Pixels recoloured = turned.pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!isDrawn(x, y)) continue;
      const size_t at = static_cast<size_t>(y) * w + x;
      const int px = static_cast<int>(std::floor(readX[at])), py = static_cast<int>(std::floor(readY[at]));
      const bool readOutline = ownOutline(px, py);
      const bool edge = besides(x, y) < 4;
      if (!edge && !readOutline) continue;
      const uint32_t colour =
          edge && readOutline ? PixelAt(source, px, py) : nearest(readX[at], readY[at], edge);
      if (colour != 0) SetPixel(recoloured, x, y, colour);
    }
  // Ink inside that runs into the outline (an eye or a gap between teeth, turned against
  // it) would thicken it: it takes the colour within.
  Pixels thin = recoloured;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!isDrawn(x, y) || besides(x, y) < 4) continue;
      const uint32_t here = PixelAt(recoloured, x, y);
      bool thickens = false;
      for (auto [nx, ny] :
           {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}})
        thickens = thickens || (besides(nx, ny) < 4 && PixelAt(recoloured, nx, ny) == here);
      if (!thickens) continue;
      const size_t at = static_cast<size_t>(y) * w + x;
      const uint32_t colour = nearest(readX[at], readY[at], false, here);
      if (colour != 0) SetPixel(thin, x, y, colour);
    }
  turned.pixels = std::move(thin);
  return turned;
}
