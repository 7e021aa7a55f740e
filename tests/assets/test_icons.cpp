// The icon at every size the desktop asks for, read back through the game's own PNG reader:
// its size, a clean transparent surround, the pictures' own colours, drawn pixels at the
// small sizes (no blur of a scaled-down skull) and whole blocks at the large ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bytes.h"
#include "picture.h"

namespace {

Pixels ReadIcon(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  Pixels pixels;
  std::string error;
  EXPECT_TRUE(DecodePng(bytes.data(), bytes.size(), pixels, error)) << path << ": " << error;
  return pixels;
}

std::string IconPath(int size) { return "../generated/icon-" + std::to_string(size) + ".png"; }

using Rgba = std::tuple<int, int, int, int>;

Rgba At(const Pixels& p, int x, int y) {
  const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
  return {q[0], q[1], q[2], q[3]};
}

bool Opaque(const Pixels& p, int x, int y) { return std::get<3>(At(p, x, y)) != 0; }

// Every colour the game's pictures are painted in.
std::set<Rgba> PictureColours() {
  std::set<Rgba> colours;
  for (const char* name : {"title", "play", "end", "skull", "cups"}) {
    Pixels p = ReadIcon(std::string("gfx/") + name + ".png");
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        auto [r, g, b, a] = At(p, x, y);
        colours.insert({r, g, b, 255});
      }
  }
  return colours;
}

class IconSize : public testing::TestWithParam<int> {};

TEST_P(IconSize, IsSquareWithATransparentSurroundAndThePicturesColours) {
  const int size = GetParam();
  Pixels icon = ReadIcon(IconPath(size));
  ASSERT_EQ(icon.width, size);
  ASSERT_EQ(icon.height, size);
  EXPECT_TRUE(icon.hasAlpha);
  for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
    EXPECT_FALSE(Opaque(icon, x, y)) << "corner " << x << ", " << y;
  EXPECT_TRUE(Opaque(icon, size / 2, size / 2));

  // Drawn pixels, not averaged ones: each is fully clear or fully opaque in a colour of the
  // game's pictures.
  static const std::set<Rgba> palette = PictureColours();
  int opaque = 0, left = size, right = -1, top = size, bottom = -1;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Rgba c = At(icon, x, y);
      const int alpha = std::get<3>(c);
      ASSERT_TRUE(alpha == 0 || alpha == 255) << size << " px: alpha " << alpha << " at " << x << ", " << y;
      if (alpha == 0) continue;
      ASSERT_TRUE(palette.count(c)) << size << " px: a colour of no picture at " << x << ", " << y;
      ++opaque;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  // The skull fills the icon, as a menu shows it beside the others, and stands in its middle.
  EXPECT_GE(right - left + 1, size * 2 / 3);
  EXPECT_GE(bottom - top + 1, size * 2 / 3);
  EXPECT_LE(std::abs((left + right + 1) - size), size / 16 + 1) << "not centred across";
  EXPECT_GT(opaque, size * size * 2 / 5);
}

TEST_P(IconSize, HasTwoEyesThatBurn) {
  // The embers of the sockets: torch and flame colours, one in each half of the skull.
  const int size = GetParam();
  Pixels icon = ReadIcon(IconPath(size));
  ASSERT_EQ(icon.width, size);
  bool ember[2] = {false, false};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      auto [r, g, b, a] = At(icon, x, y);
      if (a != 0 && r > 200 && g > 80 && b < 70) ember[x < size / 2 ? 0 : 1] = true;
    }
  EXPECT_TRUE(ember[0]) << size << " px: no ember in the left eye";
  EXPECT_TRUE(ember[1]) << size << " px: no ember in the right eye";
}

TEST_P(IconSize, HasAMirroredOutline) {
  const int size = GetParam();
  Pixels icon = ReadIcon(IconPath(size));
  ASSERT_EQ(icon.width, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size / 2; ++x)
      ASSERT_EQ(Opaque(icon, x, y), Opaque(icon, size - 1 - x, y)) << size << " px at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Icons, IconSize, testing::Values(16, 24, 32, 48, 64, 128, 256),
                         [](const testing::TestParamInfo<int>& info) {
                           return "px" + std::to_string(info.param);
                         });

// The sizes with no drawing of their own: every pixel of a drawing as a square block.
struct Enlargement {
  int size;
  int drawing;
};

class IconEnlargement : public testing::TestWithParam<Enlargement> {};

TEST_P(IconEnlargement, IsADrawingInWholeBlocks) {
  const auto [size, drawing] = GetParam();
  Pixels large = ReadIcon(IconPath(size));
  Pixels small = ReadIcon(IconPath(drawing));
  ASSERT_EQ(large.width, size);
  ASSERT_EQ(small.width, drawing);
  const int factor = size / drawing;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      ASSERT_EQ(At(large, x, y), At(small, x / factor, y / factor)) << size << " px at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Icons, IconEnlargement,
                         testing::Values(Enlargement{128, 64}, Enlargement{256, 64}),
                         [](const testing::TestParamInfo<Enlargement>& info) {
                           return "px" + std::to_string(info.param.size);
                         });

// The 32 and 48 pixel icons are drawings of their own: no enlargement of the 16 (blocks of
// 2 or 3) and no picking of the 64's pixels: at least an eighth of each one's pixels differ
// from either.
TEST(Icons, MiddleSizesAreDrawingsOfTheirOwn) {
  const Pixels i16 = ReadIcon(IconPath(16)), i64 = ReadIcon(IconPath(64));
  for (int size : {32, 48}) {
    SCOPED_TRACE(testing::Message() << size << " px");
    const Pixels icon = ReadIcon(IconPath(size));
    ASSERT_EQ(icon.width, size);
    int unlike16 = 0, unlike64 = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        unlike16 += At(icon, x, y) != At(i16, x * 16 / size, y * 16 / size);
        const int fx = x * 64 / size, fy = y * 64 / size;
        unlike64 += At(icon, x, y) != At(i64, fx, fy) && At(icon, x, y) != At(i64, fx + 1, fy + 1);
      }
    EXPECT_GT(unlike16, size * size / 8);
    EXPECT_GT(unlike64, size * size / 8);
  }
}

TEST(Icons, TheWindowIconIsTheSixtyFourPixelOne) {
  Pixels window = ReadIcon("../generated/icon.png");
  Pixels listed = ReadIcon(IconPath(64));
  EXPECT_EQ(window.width, 64);
  EXPECT_EQ(window.rgba, listed.rgba);
}

}  // namespace
