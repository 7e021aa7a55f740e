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

// A picture mirrored or turned, drawn band by band into a buffer the size of one band
// (the target starting at the band's first screen pixel), comes out in each band exactly as
// the whole picture drawn over the whole screen.
TEST(ScaledPixels, MirroredAndTurnedPicturesDrawnInBandsComeOutAsDrawnWhole) {
  struct Turn {
    double degrees;
    bool smooth, across, down, withHoles;
  };
  const auto draw = [](const ScaledSource& source, const Turn& t, const ScaleTarget& target, const PixelBox& clip) {
    if (t.degrees == 0.0) {
      DrawScaled(source, 6.5, 3.25, 37.5, 30.0, t.smooth ? 1 : 7, target, clip, Mirroring{t.across, t.down});
    } else {
      DrawTurned(source, 12.3, 9.6, 30.0, 24.0, t.degrees, 27.0, 20.1, Mirroring{t.across, t.down}, t.smooth,
                 target, clip);
    }
  };
  for (const Turn& t : {Turn{0.0, false, true, false, false}, Turn{0.0, true, true, true, true},
                        Turn{33.0, true, false, false, true}, Turn{-71.5, false, false, true, false},
                        Turn{180.0, true, true, false, false}, Turn{301.25, true, true, true, true}}) {
    const ScaledSource source = MakeScaledSource(Sample(t.withHoles), 16, 8, 0);
    std::vector<uint32_t> whole = Screen();
    draw(source, t, ScaleTarget{whole.data(), screenW}, PixelBox{0, 0, screenW, screenH});
    EXPECT_NE(whole, Screen()) << "the picture at " << t.degrees << " degrees left the screen as it was";
    for (const PixelBox& band : {PixelBox{0, 0, screenW, 5}, PixelBox{3, 11, 40, 12}, PixelBox{17, 20, 64, 33},
                                 PixelBox{0, 41, 64, 48}}) {
      const int pitch = band.right - band.left;
      std::vector<uint32_t> part(static_cast<size_t>(pitch * (band.bottom - band.top)), Screen()[0]);
      draw(source, t, ScaleTarget{part.data(), pitch, band.left, band.top}, band);
      for (int y = band.top; y < band.bottom; ++y)
        for (int x = band.left; x < band.right; ++x) {
          ASSERT_EQ(part[static_cast<size_t>((y - band.top) * pitch + x - band.left)], whole[y * screenW + x])
              << t.degrees << " degrees, mirrored " << t.across << t.down << ", band from " << band.left << ","
              << band.top << ": pixel " << x << "," << y;
        }
    }
  }
}

// Mirrored across, a picture's left column is drawn at the right; turned half round, its
// top left pixel lands at the bottom right, and a quarter round clockwise, at the top right.
TEST(ScaledPixels, MirroringAndTurningPutThePicturePixelsWhereTheyBelong) {
  const Pixels picture = Sample(false);  // 5 x 4
  const ScaledSource source = MakeScaledSource(picture, 16, 8, 0);
  const auto colour = [&](int x, int y) {
    const uint8_t* p = &picture.rgba[static_cast<size_t>(y * picture.width + x) * 4];
    return 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  };
  const PixelBox all{0, 0, screenW, screenH};
  std::vector<uint32_t> mirrored = Screen();
  DrawScaled(source, 10.0, 10.0, 20.0, 16.0, 4, ScaleTarget{mirrored.data(), screenW}, all, Mirroring{true, false});
  EXPECT_EQ(mirrored[11 * screenW + 28], colour(0, 0));
  EXPECT_EQ(mirrored[11 * screenW + 11], colour(4, 0));
  std::vector<uint32_t> half = Screen();
  DrawTurned(source, 10.0, 10.0, 20.0, 16.0, 180.0, 20.0, 18.0, Mirroring{}, false, ScaleTarget{half.data(), screenW},
             all);
  EXPECT_EQ(half[24 * screenW + 28], colour(0, 0));
  EXPECT_EQ(half[11 * screenW + 11], colour(4, 3));
  std::vector<uint32_t> quarter = Screen();
  // Turned about its top left corner: the picture now lies down and left of it.
  DrawTurned(source, 30.0, 10.0, 20.0, 16.0, 90.0, 30.0, 10.0, Mirroring{}, false,
             ScaleTarget{quarter.data(), screenW}, all);
  EXPECT_EQ(quarter[11 * screenW + 28], colour(0, 0));
  EXPECT_EQ(quarter[28 * screenW + 28], colour(4, 0));
  EXPECT_EQ(quarter[11 * screenW + 15], colour(0, 3));
  EXPECT_EQ(quarter[11 * screenW + 31], Screen()[0]) << "right of the turn's centre, nothing";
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

// Every alpha and a spread of channel values, in each layout a screen may keep: each pixel
// is its channels multiplied by alpha / 255 and rounded, at the layout's places, alpha on top.
TEST(ScaledSource, PixelsAreMultipliedByTheirAlphaInTheScreensLayout) {
  struct Layout {
    int red, green, blue;
  };
  for (const Layout layout : {Layout{16, 8, 0}, Layout{0, 8, 16}, Layout{8, 16, 0}}) {
    Pixels picture;
    picture.width = 256;
    picture.height = 3;
    picture.hasAlpha = true;
    for (int row = 0; row < picture.height; ++row)
      for (int alpha = 0; alpha < 256; ++alpha) {
        const auto red = static_cast<uint8_t>((alpha * 7 + row * 85) & 0xFF);
        const auto green = static_cast<uint8_t>(255 - red);
        const auto blue = static_cast<uint8_t>(row == 2 ? 255 : (alpha * 13) & 0xFF);
        for (uint8_t c : {red, green, blue, static_cast<uint8_t>(alpha)}) picture.rgba.push_back(c);
      }
    const ScaledSource source = MakeScaledSource(picture, layout.red, layout.green, layout.blue);
    ASSERT_EQ(source.pixels.size(), size_t{256} * 3);
    EXPECT_FALSE(source.opaque);
    for (size_t i = 0; i < source.pixels.size(); ++i) {
      const uint8_t* p = &picture.rgba[i * 4];
      const uint32_t alpha = p[3];
      const auto times = [alpha](uint32_t c) { return (c * alpha + 127) / 255; };
      const uint32_t wanted = (alpha << 24) | (times(p[0]) << layout.red) | (times(p[1]) << layout.green) |
                              (times(p[2]) << layout.blue);
      ASSERT_EQ(source.pixels[i], wanted) << "pixel " << i << " layout " << layout.red << "/" << layout.green;
    }
  }
  Pixels whole = Sample(false);
  EXPECT_TRUE(MakeScaledSource(whole, 16, 8, 0).opaque);
}
