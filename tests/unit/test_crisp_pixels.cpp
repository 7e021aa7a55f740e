// Crisp pixel art scaled and turned: the edge-aware doubling, the turn that keeps an
// outline whole, and where the handle lands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crisp_pixels.h"

namespace {

// A picture from rows of characters: '.' transparent, any other letter one opaque colour.
Pixels Art(const std::vector<std::string>& rows) {
  Pixels p;
  p.width = static_cast<int>(rows[0].size());
  p.height = static_cast<int>(rows.size());
  p.hasAlpha = true;
  for (const std::string& row : rows)
    for (char c : row) {
      if (c == '.') {
        p.rgba.insert(p.rgba.end(), {0, 0, 0, 0});
      } else {
        p.rgba.insert(p.rgba.end(), {static_cast<uint8_t>(c), 10, 20, 255});
      }
    }
  return p;
}

std::vector<std::string> Rows(const Pixels& p) {
  std::vector<std::string> rows;
  for (int y = 0; y < p.height; ++y) {
    std::string row;
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      row += q[3] == 0 ? '.' : static_cast<char>(q[0]);
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(CrispPixels, HalfSeenPixelsAreDrawnWhollyOrNotAtAll) {
  Pixels p;
  p.width = 3;
  p.height = 1;
  p.hasAlpha = true;
  p.rgba = {9, 9, 9, 127, 8, 8, 8, 128, 7, 7, 7, 255};
  EXPECT_EQ(CrispPixels(p).rgba, (std::vector<uint8_t>{0, 0, 0, 0, 8, 8, 8, 255, 7, 7, 7, 255}));
}

TEST(CrispPixels, MagnifyingMakesEvenBlocks) {
  EXPECT_EQ(Rows(Magnified(Art({"ab", "c."}), 3)),
            (std::vector<std::string>{"aaabbb", "aaabbb", "aaabbb", "ccc...", "ccc...", "ccc..."}));
}

TEST(CrispPixels, DoublingRoundsStairsIntoLinesAndKeepsBlocks) {
  struct Case {
    const char* what;
    std::vector<std::string> art, doubled;
  } cases[] = {
      // The stair's inner corners fill in, each pixel's outer corners wear away.
      {"a diagonal", {"a..", ".a.", "..a"},
       {"aa....", "a.a...", ".aaa..", "..aaa.", "...a.a", "....aa"}},
      {"a lone pixel", {"...", ".a.", "..."},
       {"......", "......", "..aa..", "..aa..", "......", "......"}},
      {"a square", {"aa", "aa"}, {"aaaa", "aaaa", "aaaa", "aaaa"}},
      {"a corner of two colours", {"ab", "bb"}, {"aabb", "abbb", "bbbb", "bbbb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Rows(Doubled(Art(c.art))), c.doubled);
  }
}

TEST(CrispPixels, QuarterTurnsAreExactAndTheHandleStaysPut) {
  const Pixels art = Art({"ab..", "cd..", "....", "...e"});
  struct Case {
    float degrees;
    std::vector<std::string> expected;  // the picture alone, cut from the turned result
  } cases[] = {
      {0, {"ab..", "cd..", "....", "...e"}},
      {90, {"..ca", "..db", "....", "e..."}},
      {180, {"e...", "....", "..dc", "..ba"}},
      {270, {"...e", "....", "bd..", "ac.."}},
      {360 + 90, {"..ca", "..db", "....", "e..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
    const TurnedPixels turned = Turned(art, c.degrees, 2.0f, 2.0f);
    // The handle (2, 2), the picture's centre, stays the centre of the turned picture.
    ASSERT_EQ(turned.handleX * 2, static_cast<float>(turned.pixels.width));
    ASSERT_EQ(turned.handleY * 2, static_cast<float>(turned.pixels.height));
    const int left = static_cast<int>(turned.handleX) - 2, top = static_cast<int>(turned.handleY) - 2;
    std::vector<std::string> rows = Rows(turned.pixels);
    std::vector<std::string> cut;
    for (int y = top; y < top + 4; ++y) cut.push_back(rows[y].substr(left, 4));
    EXPECT_EQ(cut, c.expected);
    int drawn = 0;
    for (const std::string& row : rows)
      for (char ch : row) drawn += ch != '.';
    EXPECT_EQ(drawn, 5) << "pixels outside the picture";
  }
}

TEST(CrispPixels, MirroringComesBeforeTheTurn) {
  const TurnedPixels turned = Turned(Art({"ab", ".."}), 90, 1.0f, 1.0f, true, false);
  const int left = static_cast<int>(turned.handleX) - 1, top = static_cast<int>(turned.handleY) - 1;
  const std::vector<std::string> rows = Rows(turned.pixels);
  // Mirrored "ba" then turned a quarter clockwise: b above a on the right.
  EXPECT_EQ(rows[top].substr(left, 2), ".b");
  EXPECT_EQ(rows[top + 1].substr(left, 2), ".a");
}

// A one-pixel outline round a filled disc, turned to any angle on the picture's own grid as
// the game draws it, wherever the handle falls within a pixel: the outline still closes
// round the fill (no fill pixel touches the outside), it stays one pixel wide (no two by two
// block of it touches the outside), no pixel of it sticks out alone, and the fill covers
// about as much as it does unturned.
TEST(CrispPixels, ATurnedOutlineStaysWholeAndOnePixelWide) {
  const Pixels disc = Art({
      ".....oooooo.....", "...oowwwwwwoo...", "..owwwwwwwwwwo..", ".owwwwwwwwwwwwo.",
      ".owwwwwwwwwwwwo.", "owwwwwwwwwwwwwwo", "owwwwwwwwwwwwwwo", "owwwwwwwwwwwwwwo",
      "owwwwwwwwwwwwwwo", "owwwwwwwwwwwwwwo", "owwwwwwwwwwwwwwo", ".owwwwwwwwwwwwo.",
      ".owwwwwwwwwwwwo.", "..owwwwwwwwwwo..", "...oowwwwwwoo...", ".....oooooo.....",
  });
  for (float phase : {0.0f, 0.5f})
    for (int degrees = 0; degrees < 360; degrees += 5) {
      SCOPED_TRACE(testing::Message() << degrees << " degrees, handle " << phase << " into a pixel");
      const std::vector<std::string> rows =
          Rows(Turned(disc, static_cast<float>(degrees), 8, 8, false, false, 1, phase, phase).pixels);
      auto at = [&](int x, int y) {
        return y < 0 || x < 0 || y >= static_cast<int>(rows.size()) || x >= static_cast<int>(rows[0].size())
                   ? '.'
                   : rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      };
      int fill = 0;
      for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[0].size()); ++x) {
          const char here = at(x, y);
          if (here == '.') continue;
          const int drawnBeside = (at(x - 1, y) != '.') + (at(x + 1, y) != '.') +
                                  (at(x, y - 1) != '.') + (at(x, y + 1) != '.');
          ASSERT_GE(drawnBeside, 2) << "a pixel sticks out at (" << x << ", " << y << ")";
          if (here == 'w') {
            ++fill;
            ASSERT_NE(drawnBeside, 0);
            ASSERT_EQ(drawnBeside, 4) << "the fill touches the outside at (" << x << ", " << y << ")";
          }
          bool block = true, outside = false;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              block = block && at(x + dx, y + dy) == 'o';
              for (int ny = -1; ny <= 1; ++ny)
                for (int nx = -1; nx <= 1; ++nx) outside = outside || at(x + dx + nx, y + dy + ny) == '.';
            }
          ASSERT_FALSE(block && outside) << "the outline is two pixels wide at (" << x << ", " << y << ")";
        }
      EXPECT_GT(fill, 120);
      EXPECT_LT(fill, 200);
    }
}

}  // namespace
