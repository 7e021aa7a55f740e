// Pictures scaled onto screen pixels: a picture drawn only inside a box must come out there
// exactly as the whole picture drawn (the backend redraws only the boxes that change), whole
// scales keep every picture pixel a crisp block, and transparent pixels leave what is
// beneath them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "scaled_pixels.h"

namespace {

// A small picture with opaque, half-seen and transparent pixels, each colour its own.
Pixels Sample(bool withHoles) {
  Pixels p;
  p.width = 5;
  p.height = 4;
  p.hasAlpha = withHoles;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const bool hole = withHoles && (x + y) % 3 == 0;
      const uint8_t alpha = hole ? 0 : (withHoles && x == 2 ? 128 : 255);
      for (uint8_t c : {static_cast<uint8_t>(40 * x + 10), static_cast<uint8_t>(60 * y + 5),
                        static_cast<uint8_t>(200 - 30 * x), alpha}) {
        p.rgba.push_back(c);
      }
    }
  return p;
}

constexpr int screenW = 64, screenH = 48;

std::vector<uint32_t> Screen() { return std::vector<uint32_t>(screenW * screenH, 0x00102030u); }

struct Case {
  double x, y, w, h;
  int sharpness;
  bool withHoles;
};

TEST(ScaledPixels, ABoxDrawnAloneComesOutAsTheWholePictureThere) {
  for (const Case& c : {Case{3.3, 2.7, 22.5, 18.0, 4, false}, Case{0.0, 0.0, 45.0, 36.0, 9, false},
                        Case{5.25, 1.5, 11.25, 9.0, 2, true}, Case{-4.6, 7.1, 50.0, 33.3, 1, true},
                        Case{10.0, 10.0, 7.0, 7.0, 1, false}}) {
    const ScaledSource source = MakeScaledSource(Sample(c.withHoles), 16, 8, 0);
    std::vector<uint32_t> whole = Screen();
    DrawScaled(source, c.x, c.y, c.w, c.h, c.sharpness, ScaleTarget{whole.data(), screenW},
               PixelBox{0, 0, screenW, screenH});
    for (const PixelBox& box : {PixelBox{0, 0, 7, 5}, PixelBox{6, 4, 19, 13}, PixelBox{13, 9, 14, 30},
                                PixelBox{20, 17, 64, 48}}) {
      std::vector<uint32_t> part = Screen();
      DrawScaled(source, c.x, c.y, c.w, c.h, c.sharpness, ScaleTarget{part.data(), screenW}, box);
      for (int y = 0; y < screenH; ++y)
        for (int x = 0; x < screenW; ++x) {
          const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
          const uint32_t expected = inside ? whole[y * screenW + x] : Screen()[0];
          ASSERT_EQ(part[y * screenW + x], expected)
              << "picture at " << c.x << "," << c.y << " size " << c.w << "x" << c.h << ", box from "
              << box.left << "," << box.top << ": pixel " << x << "," << y;
        }
    }
  }
}

TEST(ScaledPixels, AWholeScaleMakesEachPicturePixelABlockOfItsColour) {
  const Pixels picture = Sample(false);
  const ScaledSource source = MakeScaledSource(picture, 16, 8, 0);
  std::vector<uint32_t> screen = Screen();
  DrawScaled(source, 2.0, 3.0, 5.0 * 6, 4.0 * 6, 6, ScaleTarget{screen.data(), screenW},
             PixelBox{0, 0, screenW, screenH});
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 30; ++x) {
      const uint8_t* p = &picture.rgba[static_cast<size_t>((y / 6) * picture.width + x / 6) * 4];
      const uint32_t colour = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      ASSERT_EQ(screen[(y + 3) * screenW + x + 2], colour) << x << "," << y;
    }
  EXPECT_EQ(screen[2 * screenW + 2], Screen()[0]) << "above the picture";
  EXPECT_EQ(screen[27 * screenW + 32], Screen()[0]) << "past its corner";
}

TEST(ScaledPixels, TransparentPixelsLeaveWhatIsBeneathAndHalfSeenOnesMix) {
  const Pixels picture = Sample(true);
  const ScaledSource source = MakeScaledSource(picture, 16, 8, 0);
  EXPECT_FALSE(source.opaque);
  std::vector<uint32_t> screen = Screen();
  DrawScaled(source, 0.0, 0.0, 20.0, 16.0, 4, ScaleTarget{screen.data(), screenW}, PixelBox{0, 0, screenW, screenH});
  // Picture pixel (0, 0) is a hole, (1, 0) opaque, (2, 0) half seen: the middles of their blocks.
  EXPECT_EQ(screen[2 * screenW + 1] & 0xFFFFFFu, Screen()[0] & 0xFFFFFFu);
  EXPECT_EQ(screen[2 * screenW + 5] & 0xFFFFFFu, (50u << 16) | (5u << 8) | 170u);
  const uint32_t half = screen[2 * screenW + 9];
  const auto red = static_cast<int>((half >> 16) & 0xFF);
  EXPECT_NEAR(red, (90 + 0x10) / 2, 1) << "half of the picture's red over the screen's";
}

}  // namespace
