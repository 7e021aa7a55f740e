#include "scaled_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Two screen-format pixels mixed, `weight` (0 to 256) of the second; two channels at a
// time in each half of the word.
uint32_t Mix(uint32_t first, uint32_t second, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t rb = (((first & 0xFF00FFu) * keep + (second & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
  const uint32_t ag = (((first >> 8) & 0xFF00FFu) * keep + ((second >> 8) & 0xFF00FFu) * weight) & 0xFF00FF00u;
  return rb | ag;
}

// A pixel multiplied by its alpha laid over another: the one beneath keeps 255 - alpha of
// itself, rounded as a division by 255.
uint32_t Over(uint32_t top, uint32_t beneath) {
  const uint32_t clear = 255 - (top >> 24);
  uint32_t rb = (beneath & 0xFF00FFu) * clear;
  rb = ((rb + 0x800080u + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  uint32_t ag = ((beneath >> 8) & 0xFF00FFu) * clear;
  ag = (ag + 0x800080u + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return top + (rb | ag);
}

// Which two picture pixels a screen pixel along one axis mixes, and how much of the second.
struct Tap {
  int first = 0, second = 0;
  uint32_t weight = 0;
};

int FloorDiv(long value, int by) {
  const long q = value / by;
  return static_cast<int>(q * by > value ? q - 1 : q);
}

// Screen pixels from..to (excluded) of an axis the picture covers from `start` for `length`
// screen pixels, `size` picture pixels long; a mirrored picture starts at the far end.
std::vector<Tap> Taps(int from, int to, double start, double length, int size, int sharpness, bool mirrored) {
  std::vector<Tap> taps;
  taps.reserve(static_cast<size_t>(std::max(0, to - from)));
  const double perPixel = static_cast<double>(size) * sharpness / length;  // magnified pixels
  for (int p = from; p < to; ++p) {
    const double along = mirrored ? start + length - (p + 0.5) : p + 0.5 - start;
    const double at = along * perPixel - 0.5;
    const double whole = std::floor(at);
    const auto index = static_cast<long>(whole);
    Tap tap;
    tap.first = std::clamp(FloorDiv(index, sharpness), 0, size - 1);
    tap.second = std::clamp(FloorDiv(index + 1, sharpness), 0, size - 1);
    tap.weight = static_cast<uint32_t>(std::lround((at - whole) * 256.0));
    if (tap.weight >= 256) {
      tap.first = tap.second;
      tap.weight = 0;
    }
    if (tap.first == tap.second) tap.weight = 0;
    taps.push_back(tap);
  }
  return taps;
}

// The first and past-the-last screen pixel whose centre lies in [start, start + length).
void Covered(double start, double length, int low, int high, int& from, int& to) {
  from = std::max(low, static_cast<int>(std::ceil(start - 0.5)));
  to = std::min(high, static_cast<int>(std::ceil(start + length - 0.5)));
}

}  // namespace

ScaledSource MakeScaledSource(const Pixels& rgba, int redShift, int greenShift, int blueShift) {
  ScaledSource source;
  source.width = rgba.width;
  source.height = rgba.height;
  source.pixels.resize(static_cast<size_t>(rgba.width) * static_cast<size_t>(rgba.height));
  for (size_t i = 0; i < source.pixels.size(); ++i) {
    const uint8_t* p = &rgba.rgba[i * 4];
    const uint32_t alpha = p[3];
    // Whole pixels keep their channels as they are (c * 255 / 255), and clear ones are 0:
    // most of a picture, worked out without the multiplications.
    if (alpha == 255) {
      source.pixels[i] = 0xFF000000u | (uint32_t{p[0]} << redShift) | (uint32_t{p[1]} << greenShift) |
                         (uint32_t{p[2]} << blueShift);
      continue;
    }
    source.opaque = false;
    if (alpha == 0) {
      source.pixels[i] = 0;
      continue;
    }
    const auto times = [alpha](uint8_t channel) { return (channel * alpha + 127) / 255; };
    source.pixels[i] = (alpha << 24) | (times(p[0]) << redShift) | (times(p[1]) << greenShift) |
                       (times(p[2]) << blueShift);
  }
  return source;
}

void DrawScaled(const ScaledSource& source, double x, double y, double w, double h, int sharpness,
                const ScaleTarget& target, const PixelBox& clip, Mirroring mirror) {
  if (source.width <= 0 || source.height <= 0 || w <= 0 || h <= 0 || !target.pixels) return;
  sharpness = std::max(1, sharpness);
  int left = 0, right = 0, top = 0, bottom = 0;
  Covered(x, w, clip.left, clip.right, left, right);
  Covered(y, h, clip.top, clip.bottom, top, bottom);
  if (left >= right || top >= bottom) return;
  const std::vector<Tap> across = Taps(left, right, x, w, source.width, sharpness, mirror.across);
  const std::vector<Tap> down = Taps(top, bottom, y, h, source.height, sharpness, mirror.down);
  std::vector<uint32_t> mixedRow(static_cast<size_t>(source.width));
  const auto width = static_cast<size_t>(source.width);
  for (int row = top; row < bottom; ++row) {
    const Tap& v = down[static_cast<size_t>(row - top)];
    const uint32_t* line = source.pixels.data() + static_cast<size_t>(v.first) * width;
    if (v.weight != 0) {
      const uint32_t* next = source.pixels.data() + static_cast<size_t>(v.second) * width;
      for (size_t i = 0; i < width; ++i) mixedRow[i] = Mix(line[i], next[i], v.weight);
      line = mixedRow.data();
    }
    uint32_t* out = target.pixels + static_cast<ptrdiff_t>(row - target.top) * target.pitch + (left - target.left);
    // An opaque picture's row that samples the picture as the row above did is that row
    // again (most rows, magnified by blocks).
    if (source.opaque && row > top) {
      const Tap& above = down[static_cast<size_t>(row - top - 1)];
      if (above.first == v.first && above.second == v.second && above.weight == v.weight) {
        std::memcpy(out, out - target.pitch, across.size() * sizeof(uint32_t));
        continue;
      }
    }
    if (source.opaque) {
      for (const Tap& t : across) {
        *out++ = t.weight == 0 ? line[t.first] : Mix(line[t.first], line[t.second], t.weight);
      }
    } else {
      for (const Tap& t : across) {
        const uint32_t laid = t.weight == 0 ? line[t.first] : Mix(line[t.first], line[t.second], t.weight);
        if (laid >= 0xFF000000u) {
          *out = laid;
        } else if (laid != 0) {
          *out = Over(laid, *out);
        }
        ++out;
      }
    }
  }
}

void DrawTurned(const ScaledSource& source, double x, double y, double w, double h, double degrees,
                double cx, double cy, Mirroring mirror, bool smooth, const ScaleTarget& target,
                const PixelBox& clip) {
  if (source.width <= 0 || source.height <= 0 || w <= 0 || h <= 0 || !target.pixels) return;
  const double turn = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(turn), s = std::sin(turn);
  // The screen box the turned box covers.
  double x0 = cx, y0 = cy, x1 = cx, y1 = cy;
  for (const double px : {x, x + w}) {
    for (const double py : {y, y + h}) {
      const double dx = px - cx, dy = py - cy;
      const double tx = cx + dx * c - dy * s, ty = cy + dx * s + dy * c;
      x0 = std::min(x0, tx);
      x1 = std::max(x1, tx);
      y0 = std::min(y0, ty);
      y1 = std::max(y1, ty);
    }
  }
  const int left = std::max(clip.left, static_cast<int>(std::floor(x0)));
  const int right = std::min(clip.right, static_cast<int>(std::ceil(x1)));
  const int top = std::max(clip.top, static_cast<int>(std::floor(y0)));
  const int bottom = std::min(clip.bottom, static_cast<int>(std::ceil(y1)));
  const double perX = source.width / w, perY = source.height / h;  // picture pixels a screen pixel
  const auto at = [&](int px, int py) {
    return source.pixels[static_cast<size_t>(py) * static_cast<size_t>(source.width) + static_cast<size_t>(px)];
  };
  for (int row = top; row < bottom; ++row) {
    uint32_t* out = target.pixels + static_cast<ptrdiff_t>(row - target.top) * target.pitch;
    const double dy = row + 0.5 - cy;
    for (int column = left; column < right; ++column) {
      // Where the pixel's centre lies in the box before the turn.
      const double dx = column + 0.5 - cx;
      double bx = cx + dx * c + dy * s - x, by = cy - dx * s + dy * c - y;
      if (bx < 0 || by < 0 || bx >= w || by >= h) continue;
      if (mirror.across) bx = w - bx;
      if (mirror.down) by = h - by;
      const double u = bx * perX, v = by * perY;
      uint32_t laid = 0;
      if (!smooth) {
        laid = at(std::clamp(static_cast<int>(u), 0, source.width - 1),
                  std::clamp(static_cast<int>(v), 0, source.height - 1));
      } else {
        const double fu = u - 0.5, fv = v - 0.5;
        const double iu = std::floor(fu), iv = std::floor(fv);
        const int u0 = std::clamp(static_cast<int>(iu), 0, source.width - 1);
        const int u1 = std::clamp(static_cast<int>(iu) + 1, 0, source.width - 1);
        const int v0 = std::clamp(static_cast<int>(iv), 0, source.height - 1);
        const int v1 = std::clamp(static_cast<int>(iv) + 1, 0, source.height - 1);
        const auto wu = static_cast<uint32_t>(std::min(256L, std::lround((fu - iu) * 256.0)));
        const auto wv = static_cast<uint32_t>(std::min(256L, std::lround((fv - iv) * 256.0)));
        laid = Mix(Mix(at(u0, v0), at(u1, v0), wu), Mix(at(u0, v1), at(u1, v1), wu), wv);
      }
      uint32_t& pixel = out[column - target.left];
      if (laid >= 0xFF000000u) {
        pixel = laid;
      } else if (laid != 0) {
        pixel = Over(laid, pixel);
      }
    }
  }
}
