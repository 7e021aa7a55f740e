// The generated pictures, read back through the game's own loaders: their sizes and cells,
// their colours, and the places where the board, the cups, the ring and the screens must
// meet the skull's fall and the numbers the game draws over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "crisp_pixels.h"
#include "picture.h"
#include "runner.h"

namespace {

// ---- Reading pictures ------------------------------------------------------------------

Pixels Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  Pixels pixels;
  std::string error;
  EXPECT_TRUE(DecodePng(bytes.data(), bytes.size(), pixels, error)) << path << ": " << error;
  return pixels;
}

// A sprite as the game loads it: masked with magenta.
Pixels ReadSprite(const std::string& path) {
  Pixels pixels = Read(path);
  EXPECT_FALSE(pixels.hasAlpha) << path;
  MaskPixels(pixels, 255, 0, 255);
  return pixels;
}

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
  friend auto operator<=>(const Rgb&, const Rgb&) = default;
};

Rgb At(const Pixels& p, int x, int y) {
  const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
  return {q[0], q[1], q[2]};
}

bool Opaque(const Pixels& p, int x, int y) {
  return x >= 0 && y >= 0 && x < p.width && y < p.height &&
         p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3] != 0;
}

double Luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// The board's wall is cold stone; its pegs are brass.
bool Stone(Rgb c) { return c.b >= c.r; }
// Stone warmed by a torch: the ember's and the flame's colours mixed into the stone's.
bool Warm(Rgb c) { return c.r >= c.b + 30 && c.g > c.b && c.r < 200; }
bool Brass(Rgb c) { return c.r >= c.b + 40; }

// ---- The skull's fall, as the game runs it -----------------------------------------------

struct SkullDraw {
  int x;      // frame pixels
  int y;      // frame pixels, truncated as the game draws it
  int angle;  // degrees, clockwise
};

// The skull's courses as the headless game traces them, keyed by (first turn, third turn,
// spin): one draw per update, from the drop to the landing frame. The turns and the spin
// come from the random sequence, so runs with several start-up clocks cover all eight.
std::map<std::tuple<int, int, int>, std::vector<SkullDraw>> TracedFalls() {
  std::map<std::tuple<int, int, int>, std::vector<SkullDraw>> falls;
  std::string script = "frame 1\npress space\nframe 2\n";
  for (int round = 0; round < 8; ++round) script += "press enter\nframe 200\n";
  for (int ticks = 1000; ticks < 1040 && falls.size() < 8; ++ticks) {
    const GameRun run = RunGame(script, {"--ticks", std::to_string(ticks)});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<SkullDraw> fall;
    int64_t lastFrame = -1;
    auto finish = [&] {
      if (fall.size() < 3) return;
      const int spin = fall[1].angle < fall[0].angle ? 1 : 0;
      const int first = fall[20].x > fall[0].x ? 1 : 0;
      const int third = fall.back().x > fall[fall.size() - 2].x ? 1 : 0;
      falls.emplace(std::tuple{first, third, spin}, fall);
    };
    for (const TraceLine& line : run.Words("draw")) {
      if (line.fields.size() < 7 || line.fields[0] != "gfx/skull.png") continue;
      if (line.frame != lastFrame + 1) {
        finish();
        fall.clear();
      }
      lastFrame = line.frame;
      fall.push_back({std::stoi(line.fields[2]), std::stoi(line.fields[3]),
                      static_cast<int>(std::lround(std::stod(line.fields[6])))});
    }
    finish();
  }
  return falls;
}

std::vector<SkullDraw> Fall(int firstTurn, int thirdTurn, int spin) {
  static const auto falls = TracedFalls();
  auto found = falls.find({firstTurn, thirdTurn, spin});
  EXPECT_NE(found, falls.end()) << "no traced fall turning " << firstTurn << thirdTurn
                                << " spinning " << spin;
  return found == falls.end() ? std::vector<SkullDraw>{} : found->second;
}

// Every course the skull can take: both turns and both spins.
std::vector<std::tuple<int, int, int>> Courses() {
  std::vector<std::tuple<int, int, int>> courses;
  for (int first : {0, 1})
    for (int third : {0, 1})
      for (int spin : {0, 1}) courses.emplace_back(first, third, spin);
  return courses;
}

struct FramePixel {
  int x, y;
};

// The frame pixels a sprite covers when drawn at scale 2 with its handle at (x, y), turned
// clockwise by angle about it: each pixel shows the sprite pixel under its centre.
std::vector<FramePixel> Covered(const Pixels& sprite, double x, double y, double handleX,
                                double handleY, double angle) {
  double a = angle * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
  double reach = 2.0 * std::hypot(sprite.width, sprite.height) + 2;
  std::vector<FramePixel> covered;
  for (int py = static_cast<int>(y - reach); py <= static_cast<int>(y + reach); ++py)
    for (int px = static_cast<int>(x - reach); px <= static_cast<int>(x + reach); ++px) {
      double dx = px + 0.5 - x, dy = py + 0.5 - y;
      double tx = (c * dx + s * dy) / 2.0 + handleX, ty = (-s * dx + c * dy) / 2.0 + handleY;
      if (Opaque(sprite, static_cast<int>(std::floor(tx)), static_cast<int>(std::floor(ty))))
        covered.push_back({px, py});
    }
  return covered;
}

std::vector<FramePixel> SkullPixels(const Pixels& skull, const SkullDraw& draw) {
  return Covered(skull, draw.x, draw.y, 8.0, 8.0, draw.angle);
}

// The skull turned as crisp drawing turns it: edge-aware, sampled on the pictures' own grid
// as the board lies on it from the origin, each pixel of the turn a 2 x 2 block of the frame.
TurnedPixels CrispSkull(const Pixels& skull, const SkullDraw& draw) {
  return Turned(CrispPixels(skull), static_cast<float>(draw.angle), 8.0f, 8.0f, false, false, 1,
                static_cast<float>(draw.x % 2) / 2.0f, static_cast<float>(draw.y % 2) / 2.0f);
}

std::vector<FramePixel> CrispSkullPixels(const Pixels& skull, const SkullDraw& draw) {
  const TurnedPixels turned = CrispSkull(skull, draw);
  const int left = draw.x - static_cast<int>(std::lround(2 * turned.handleX));
  const int top = draw.y - static_cast<int>(std::lround(2 * turned.handleY));
  std::vector<FramePixel> covered;
  for (int y = 0; y < turned.pixels.height; ++y)
    for (int x = 0; x < turned.pixels.width; ++x)
      if (Opaque(turned.pixels, x, y))
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) covered.push_back({left + 2 * x + dx, top + 2 * y + dy});
  return covered;
}

// Board picture pixel under a frame pixel (the board is drawn at scale 2 from the origin).
Rgb BoardAt(const Pixels& board, FramePixel f) { return At(board, f.x / 2, f.y / 2); }

constexpr int cupsFrameX = 18, cupsFrameY = 294;  // where the play screen draws the cups
constexpr int ringXs[] = {40, 168, 264, 392};      // frame x of the ring for each cup
constexpr int ringFrameY = 280;
constexpr double cupCentresOnBoard[] = {40.0, 105.5, 152.5, 218.0};

// ---- Files, sizes and cells ---------------------------------------------------------------

struct PictureCase {
  const char* path;
  int width, minHeight, maxHeight;
  int cellWidth, cellHeight, cells;  // 0 cells: not a strip
};

const PictureCase pictureCases[] = {
    {"gfx/title.png", 256, 224, 224, 0, 0, 0}, {"gfx/glare.png", 21, 7, 7, 7, 7, 3},
    {"gfx/play.png", 256, 224, 224, 0, 0, 0},  {"gfx/ring.png", 42, 36, 44, 0, 0, 0},
    {"gfx/skull.png", 16, 16, 16, 0, 0, 0},    {"gfx/cups.png", 236, 30, 34, 0, 0, 0},
    {"gfx/font.png", 77, 8, 8, 7, 8, 11},      {"gfx/end.png", 256, 224, 224, 0, 0, 0},
};

TEST(Pictures, HaveTheSizesAndCellsTheGameLoads) {
  for (const auto& c : pictureCases) {
    SCOPED_TRACE(c.path);
    Pixels p = Read(c.path);
    EXPECT_EQ(p.width, c.width);
    EXPECT_GE(p.height, c.minHeight);
    EXPECT_LE(p.height, c.maxHeight);
    if (c.cells == 0) continue;
    std::vector<Pixels> cells;
    std::string error;
    ASSERT_TRUE(CutStrip(p, c.cellWidth, c.cellHeight, 0, c.cells, cells, error)) << error;
    EXPECT_FALSE(CutStrip(p, c.cellWidth, c.cellHeight, 0, c.cells + 1, cells, error))
        << "the strip holds more cells than the game uses";
  }
}

TEST(Pictures, ScreensAreOpaqueAndSpritesUseTheMaskColour) {
  for (const char* path : {"gfx/title.png", "gfx/play.png", "gfx/end.png"}) {
    SCOPED_TRACE(path);
    Pixels p = Read(path);
    EXPECT_FALSE(p.hasAlpha);
    int magenta = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) magenta += At(p, x, y) == Rgb{255, 0, 255};
    EXPECT_EQ(magenta, 0) << "a screen shows every pixel";
  }
  for (const char* path :
       {"gfx/glare.png", "gfx/ring.png", "gfx/skull.png", "gfx/cups.png", "gfx/font.png"}) {
    SCOPED_TRACE(path);
    Pixels p = ReadSprite(path);
    int clear = 0, shown = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) (Opaque(p, x, y) ? shown : clear)++;
    EXPECT_GT(clear, 0);
    EXPECT_GT(shown, 0);
  }
}

TEST(Pictures, ShareOnePaletteOfSixteenToThirtyTwoColours) {
  std::set<Rgb> colours;
  for (const auto& c : pictureCases) {
    Pixels p = Read(c.path);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (!(At(p, x, y) == Rgb{255, 0, 255})) colours.insert(At(p, x, y));
  }
  EXPECT_GE(colours.size(), 16u);
  EXPECT_LE(colours.size(), 32u);
}

TEST(Pictures, IconIsSixtyFourSquareWithATransparentSurround) {
  Pixels icon = Read("../generated/icon.png");
  ASSERT_EQ(icon.width, 64);
  ASSERT_EQ(icon.height, 64);
  EXPECT_TRUE(icon.hasAlpha);
  EXPECT_FALSE(Opaque(icon, 0, 0));
  EXPECT_FALSE(Opaque(icon, 63, 63));
  EXPECT_TRUE(Opaque(icon, 32, 32));
}

// ---- The skull and the pegs ---------------------------------------------------------------

TEST(Skull, IsCentredOnItsHandle) {
  Pixels skull = ReadSprite("gfx/skull.png");
  int left = 16, right = -1, top = 16, bottom = -1;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (Opaque(skull, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_EQ(left + right + 1, 16) << "not centred across on x 8";
  EXPECT_EQ(top + bottom + 1, 16) << "not centred down on y 8";
}

TEST(Skull, FallsTheWayTheBoardWasDrawnFor) {
  // The bounces the board's pegs stand under: updates 6, 60 and 123.
  std::vector<SkullDraw> fall = Fall(0, 1, 0);
  ASSERT_EQ(fall.size(), 195u);
  EXPECT_EQ(fall[5].y, 105);
  EXPECT_EQ(fall[59].y, 150);
  EXPECT_EQ(fall[122].y, 222);
  EXPECT_EQ(fall[59].x, 205);
  EXPECT_EQ(fall[122].x, 142);
  EXPECT_EQ(fall[194].x, 212);
  EXPECT_EQ(fall[194].y, 321);
}

TEST(Skull, StrikesEachPegWithItsLowestPixelAtEveryAngleItArrivesAt) {
  // As SDL turns a picture (the nearest pixel under each frame pixel's centre), and as the
  // crisp drawing turns it.
  for (auto pixelsOf : {SkullPixels, CrispSkullPixels}) {
  Pixels board = Read("gfx/play.png");
  Pixels skull = ReadSprite("gfx/skull.png");
  struct Bounce {
    size_t update;  // index of the draw
    int pegTop;     // board row of the peg's top
  };
  const Bounce bounces[] = {{5, 61}, {59, 83}, {122, 119}};
  for (auto [first, third, spin] : Courses())
    for (const Bounce& bounce : bounces) {
      SkullDraw draw = Fall(first, third, spin)[bounce.update];
      SCOPED_TRACE(testing::Message() << "bounce at frame (" << draw.x << ", " << draw.y
                                      << ") turned " << draw.angle << " degrees"
                                      << (pixelsOf == CrispSkullPixels ? ", crisp" : ""));
      std::vector<FramePixel> pixels = pixelsOf(skull, draw);
      int lowest = -1;
      for (FramePixel f : pixels) lowest = std::max(lowest, f.y);
      ASSERT_EQ(lowest, 2 * bounce.pegTop - 1) << "the skull's lowest row must sit on the peg";
      bool touches = false;
      for (FramePixel f : pixels)
        if (f.y == lowest) touches = touches || Brass(BoardAt(board, {f.x, f.y + 1}));
      EXPECT_TRUE(touches) << "no peg under the skull's lowest pixel";
    }
  }
}

// Turned crisp at any angle, wherever it stands on the board's grid, the skull keeps to its
// own colours, a closed outline of ink one picture pixel wide (no two by two block of ink at
// the outside) and no pixel sticking out.
TEST(Skull, TurnsOnWholePicturePixelsWithItsOutlineWhole) {
  const Pixels skull = ReadSprite("gfx/skull.png");
  std::set<Rgb> own;
  for (int y = 0; y < skull.height; ++y)
    for (int x = 0; x < skull.width; ++x)
      if (Opaque(skull, x, y)) own.insert(At(skull, x, y));
  const Rgb ink = At(skull, 6, 0);  // the top of the outline
  for (int degrees = 0; degrees < 360; degrees += 5)
    for (int odd = 0; odd < 4; ++odd) {
      SCOPED_TRACE(testing::Message() << degrees << " degrees, " << odd % 2 << " " << odd / 2
                                      << " pixels off the grid");
      const TurnedPixels turned = CrispSkull(skull, {odd % 2, odd / 2, degrees});
      const Pixels& p = turned.pixels;
      auto clear = [&](int x, int y) { return !Opaque(p, x, y); };
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          if (clear(x, y)) continue;
          ASSERT_TRUE(own.count(At(p, x, y))) << "a colour not the skull's at (" << x << ", " << y << ")";
          const int outside = clear(x - 1, y) + clear(x + 1, y) + clear(x, y - 1) + clear(x, y + 1);
          ASSERT_LE(outside, 2) << "a pixel sticks out at (" << x << ", " << y << ")";
          if (outside > 0) {
            ASSERT_EQ(At(p, x, y), ink) << "the outline opens at (" << x << ", " << y << ")";
          }
          bool block = true, byOutside = false;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              block = block && !clear(x + dx, y + dy) && At(p, x + dx, y + dy) == ink;
              for (int ny = -1; ny <= 1; ++ny)
                for (int nx = -1; nx <= 1; ++nx) byOutside = byOutside || clear(x + dx + nx, y + dy + ny);
            }
          ASSERT_FALSE(block && byOutside) << "the outline is two pixels wide at (" << x << ", " << y << ")";
        }
    }
}

// The skull's face reads at every angle it turns through: two eye sockets and a nose, three
// dark hollows apart from each other (the gaps between the teeth are single pixels), and an
// ember burning in each eye.
TEST(Skull, KeepsItsEyesAndNoseApartAtEveryAngle) {
  const Pixels skull = ReadSprite("gfx/skull.png");
  const Rgb ink = At(skull, 6, 0), ember = At(skull, 4, 8);
  ASSERT_FALSE(ink == ember);
  for (int degrees = 0; degrees < 360; degrees += 5)
    for (int odd = 0; odd < 4; ++odd) {
      SCOPED_TRACE(testing::Message() << degrees << " degrees, " << odd % 2 << " " << odd / 2
                                      << " pixels off the grid");
      const TurnedPixels turned = CrispSkull(skull, {odd % 2, odd / 2, degrees});
      const Pixels& p = turned.pixels;
      auto is = [&](int x, int y, Rgb c) { return Opaque(p, x, y) && At(p, x, y) == c; };
      // The hollows: ink and the embers in it, inside the skull and apart from the outline,
      // as 4-connected pieces.
      auto dark = [&](int x, int y) { return is(x, y, ink) || is(x, y, ember); };
      std::vector<int> piece(static_cast<size_t>(p.width * p.height), -1);
      std::vector<int> sizes, embers;
      std::vector<double> sumX, sumY;
      std::vector<bool> outline;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          if (!dark(x, y) || piece[static_cast<size_t>(y * p.width + x)] >= 0) continue;
          const int id = static_cast<int>(sizes.size());
          sizes.push_back(0);
          embers.push_back(0);
          sumX.push_back(0);
          sumY.push_back(0);
          outline.push_back(false);
          std::vector<std::pair<int, int>> todo = {{x, y}};
          piece[static_cast<size_t>(y * p.width + x)] = id;
          while (!todo.empty()) {
            auto [cx, cy] = todo.back();
            todo.pop_back();
            ++sizes[static_cast<size_t>(id)];
            embers[static_cast<size_t>(id)] += is(cx, cy, ember);
            sumX[static_cast<size_t>(id)] += cx + 0.5;
            sumY[static_cast<size_t>(id)] += cy + 0.5;
            for (auto [nx, ny] : {std::pair{cx - 1, cy}, std::pair{cx + 1, cy}, std::pair{cx, cy - 1},
                                  std::pair{cx, cy + 1}}) {
              if (!Opaque(p, nx, ny)) outline[static_cast<size_t>(id)] = true;
              if (dark(nx, ny) && piece[static_cast<size_t>(ny * p.width + nx)] < 0) {
                piece[static_cast<size_t>(ny * p.width + nx)] = id;
                todo.push_back({nx, ny});
              }
            }
          }
        }
      // The turned face as text, for the failures' messages: ink '#', ember '*', clear ' '.
      std::string face;
      for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x)
          face += !Opaque(p, x, y) ? ' ' : is(x, y, ink) ? '#' : is(x, y, ember) ? '*' : '.';
        face += '\n';
      }
      // Each piece's middle turned back to the upright skull: the gaps between the teeth lie
      // on its row 13, under the face.
      const double a = degrees * std::numbers::pi / 180.0;
      int hollows = 0, lit = 0;
      for (size_t id = 0; id < sizes.size(); ++id) {
        const double dx = sumX[id] / sizes[id] - turned.handleX, dy = sumY[id] / sizes[id] - turned.handleY;
        const double uprightY = -std::sin(a) * dx + std::cos(a) * dy + 8.0;
        if (outline[id] || uprightY >= 12.5) continue;
        ++hollows;
        lit += embers[id] > 0;
      }
      EXPECT_EQ(hollows, 3) << "eye sockets and nose run together or vanish:\n" << face;
      EXPECT_EQ(lit, 2) << "an eye without its ember:\n" << face;
    }
}

TEST(Skull, FliesOverPlainStoneAndOverlapsNoPeg) {
  Pixels board = Read("gfx/play.png");
  Pixels skull = ReadSprite("gfx/skull.png");
  for (auto [first, third, spin] : Courses()) {
    std::vector<SkullDraw> fall = Fall(first, third, spin);
    for (size_t n = 0; n < fall.size(); ++n)
      for (FramePixel f : SkullPixels(skull, fall[n]))
        if (f.y < cupsFrameY) {
          Rgb under = BoardAt(board, f);
          ASSERT_TRUE(Stone(under))
              << "turns " << first << third << " spin " << spin << ", update " << n + 1
              << ": the skull covers (" << f.x / 2 << ", " << f.y / 2 << ") of the board, "
              << "which is not wall";
        }
  }
}

// ---- Cups and ring ------------------------------------------------------------------------

TEST(Cups, StandWhereTheGameExpectsThem) {
  Pixels cups = ReadSprite("gfx/cups.png");
  // Columns holding any cup pixel, in runs, one run a cup.
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < cups.width; ++x) {
    bool any = false;
    for (int y = 0; y < cups.height; ++y) any = any || Opaque(cups, x, y);
    if (!any) continue;
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.push_back({x, x});
  }
  ASSERT_EQ(runs.size(), 4u);
  const double stripCentres[] = {31.0, 96.5, 143.5, 209.0};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "cup " << i);
    auto [left, right] = runs[i];
    EXPECT_DOUBLE_EQ((left + right + 1) / 2.0, stripCentres[i]);
    EXPECT_LE(right - left + 1, 40);
    int middle = static_cast<int>(stripCentres[i]);
    int top = 0;
    while (top < cups.height && !Opaque(cups, middle, top)) ++top;
    EXPECT_GE(147 + top, 148) << "rim too high";
    EXPECT_LE(147 + top, 153) << "rim too low";
    int foot = cups.height - 1;
    while (foot > 0 && !Opaque(cups, middle, foot)) --foot;
    EXPECT_NEAR(147 + foot, 178, 1) << "foot off the floor";
  }
}

TEST(Cups, HideTheSkullBelowTheRimAsItSinksIn) {
  Pixels cups = ReadSprite("gfx/cups.png");
  Pixels skull = ReadSprite("gfx/skull.png");
  constexpr int rimRow = 2 * 152;  // frame row of the rim line
  for (auto [first, third, spin] : Courses()) {
    std::vector<SkullDraw> fall = Fall(first, third, spin);
    int below = 0;
    // From the third bounce on, the skull comes down into its cup.
    for (size_t n = 122; n < fall.size(); ++n)
      for (FramePixel f : SkullPixels(skull, fall[n])) {
        if (f.y < rimRow) continue;
        ++below;
        int cx = (f.x - cupsFrameX) / 2, cy = (f.y - cupsFrameY) / 2;
        ASSERT_TRUE(f.x >= cupsFrameX && Opaque(cups, cx, cy))
            << "turns " << first << third << " spin " << spin << ", update " << n + 1
            << ": the skull shows below the rim at board (" << f.x / 2 << ", " << f.y / 2
            << ")";
      }
    EXPECT_GT(below, 0) << "the skull never reached the rim";
  }
}

TEST(Ring, FramesEachCup) {
  Pixels ring = ReadSprite("gfx/ring.png");
  Pixels cups = ReadSprite("gfx/cups.png");
  int left = ring.width, right = -1, top = ring.height, bottom = -1;
  for (int y = 0; y < ring.height; ++y)
    for (int x = 0; x < ring.width; ++x)
      if (Opaque(ring, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0);
  int cupTop = cups.height, cupBottom = -1;
  for (int y = 0; y < cups.height; ++y)
    for (int x = 0; x < cups.width; ++x)
      if (Opaque(cups, x, y)) {
        cupTop = std::min(cupTop, y);
        cupBottom = std::max(cupBottom, y);
      }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "cup " << i);
    double ringCentreX = ringXs[i] / 2 + (left + right + 1) / 2.0;
    EXPECT_LE(std::abs(ringCentreX - cupCentresOnBoard[i]), 1.0);
    // Round the cup from above its rim to its foot, not over its middle.
    EXPECT_LE(ringFrameY / 2 + top, 147 + cupTop - 2);
    EXPECT_GE(ringFrameY / 2 + bottom, 147 + cupBottom);
    int rx = static_cast<int>(cupCentresOnBoard[i]) - ringXs[i] / 2;
    int ry = 147 + (cupTop + cupBottom) / 2 - ringFrameY / 2;
    EXPECT_FALSE(Opaque(ring, rx, ry));
    EXPECT_LT(left, rx - 12);
    EXPECT_GT(right, rx + 12);
    // Evenly: the light stands as far from the cup on its left as on its right.
    int cupLeft = rx, cupRight = rx;
    while (Opaque(cups, ringXs[i] / 2 + cupLeft - 1 - 9, ry - 147 + ringFrameY / 2)) --cupLeft;
    while (Opaque(cups, ringXs[i] / 2 + cupRight + 1 - 9, ry - 147 + ringFrameY / 2)) ++cupRight;
    int lightLeft = cupLeft - 1, lightRight = cupRight + 1;
    while (lightLeft >= 0 && !Opaque(ring, lightLeft, ry)) --lightLeft;
    while (lightRight < ring.width && !Opaque(ring, lightRight, ry)) ++lightRight;
    // (the ring's centre may stand a pixel off the cup's, which makes two pixels of difference)
    EXPECT_LE(std::abs((cupLeft - lightLeft) - (lightRight - cupRight)), 2)
        << "the ring stands " << cupLeft - lightLeft << " pixels from the cup on the left and "
        << lightRight - cupRight << " on the right";
  }
}

// ---- Spots and number areas on the screens ------------------------------------------------

// The ring is drawn over the cups: round the chosen one it must cover none of its pixels,
// its foot included, or the cup looks cut.
TEST(Ring, CoversNoneOfTheCupsOwnPixels) {
  const Pixels ring = ReadSprite("gfx/ring.png"), cups = ReadSprite("gfx/cups.png");
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "cup " << i);
    int covered = 0;
    for (int y = 0; y < ring.height; ++y)
      for (int x = 0; x < ring.width; ++x) {
        const int cx = ringXs[i] / 2 + x - cupsFrameX / 2, cy = ringFrameY / 2 + y - cupsFrameY / 2;
        if (Opaque(ring, x, y) && cx >= 0 && cy >= 0 && cx < cups.width && cy < cups.height &&
            Opaque(cups, cx, cy))
          ++covered;
      }
    EXPECT_EQ(covered, 0) << "pixels of the cup under the ring";
  }
}

TEST(Title, EveryGlintSpotLiesOnABrightHighlight) {
  Pixels title = Read("gfx/title.png");
  const int spots[][2] = {{100, 198}, {45, 198}, {80, 164}, {139, 140}, {100, 84}, {28, 91}};
  for (auto [x, y] : spots) {
    Rgb c = At(title, x, y);
    EXPECT_GE(Luma(c), 200.0) << "spot (" << x << ", " << y << ") is " << c.r << "," << c.g
                              << "," << c.b;
  }
}

// The area x0 <= x < x1, y0 <= y < y1 holds one colour only.
void ExpectClear(const Pixels& p, int x0, int y0, int x1, int y1) {
  Rgb first = At(p, x0, y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      ASSERT_EQ(At(p, x, y), first) << "(" << x << ", " << y << ") is not clear panel";
}

// The rightmost pixel of a row band, left of limit, that differs from the panel there.
int RightmostMark(const Pixels& p, int y0, int y1, int limit) {
  Rgb panel = At(p, limit, y0);
  int rightmost = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < limit; ++x)
      if (!(At(p, x, y) == panel)) rightmost = std::max(rightmost, x);
  return rightmost;
}

TEST(Board, CreditsPanelLeavesRoomForSixDigitsAfterItsLabel) {
  Pixels board = Read("gfx/play.png");
  // Six characters of 8 pixels from (52, 206), eight high, with a pixel of margin.
  ExpectClear(board, 51, 205, 52 + 6 * 8 + 1, 215);
  int label = RightmostMark(board, 206, 214, 51);
  EXPECT_GE(label, 30) << "no label before the credits";
  EXPECT_LT(label, 50);
}

// The label and the digits read as two words: between the label's last light pixel and the
// digits' first (the font's leftmost light column, drawn from x 52), a word's space.
TEST(Board, CreditsLabelStandsAWordApartFromItsDigits) {
  const Pixels board = Read("gfx/play.png");
  int labelEnd = -1;
  for (int y = 206; y < 214; ++y)
    for (int x = 0; x < 52; ++x)
      if (Luma(At(board, x, y)) > 100 && !(At(board, x, y) == At(board, 51, y)))
        labelEnd = std::max(labelEnd, x);
  ASSERT_GE(labelEnd, 30) << "no label before the credits";
  const Pixels font = ReadSprite("gfx/font.png");
  int digitStart = 7;
  for (int cell = 0; cell < 10; ++cell)
    for (int y = 0; y < font.height; ++y)
      for (int x = 0; x < 7; ++x)
        if (Opaque(font, 7 * cell + x, y) && Luma(At(font, 7 * cell + x, y)) > 100)
          digitStart = std::min(digitStart, x);
  EXPECT_GE(52 + digitStart - labelEnd - 1, 4) << "the label ends at x " << labelEnd;
}

// The label and six digits sit in the credits panel with slate on both sides: the label's
// first letter clear of the panel's inner line, and as much slate before it as after the
// sixth digit (8 pixels a character from x 52, each 7 wide).
TEST(Board, CreditsPanelFramesItsLabelAndDigitsEvenly) {
  const Pixels board = Read("gfx/play.png");
  const int row = 210;
  const Rgb slate = At(board, 51, row);
  // The inner line: the first dark pixel inside the brass frame on the left, and the first
  // pixel that is not slate after the digits' room on the right.
  int lineLeft = -1, lineRight = -1, labelLeft = -1;
  bool inFrame = false;
  for (int x = 0; x < 51 && lineLeft < 0; ++x) {
    if (Brass(At(board, x, row))) inFrame = true;
    else if (inFrame) lineLeft = x;
  }
  for (int x = 52 + 6 * 8; x < board.width && lineRight < 0; ++x)
    if (!(At(board, x, row) == slate)) lineRight = x;
  for (int x = lineLeft + 1; x < 51 && labelLeft < 0; ++x)
    for (int y = 206; y < 214; ++y)
      if (!(At(board, x, y) == slate)) labelLeft = x;
  ASSERT_GE(lineLeft, 0);
  ASSERT_GT(lineRight, 0);
  ASSERT_GT(labelLeft, lineLeft) << "no label in the panel";
  const int before = labelLeft - lineLeft - 1, after = lineRight - (52 + 5 * 8 + 7);
  EXPECT_GE(before, 1) << "the label touches the panel's line";
  EXPECT_GE(after, 1) << "the sixth digit touches the panel's line";
  EXPECT_LE(std::abs(before - after), 1) << before << " pixels before the label, " << after
                                         << " after six digits";
}

// "ESC TO QUIT" stands clear of the title's bottom edge: three rows of wall under it, its
// shadow included.
TEST(Title, TheLastLineHasWallBelowIt) {
  const Pixels title = Read("gfx/title.png");
  int lowestText = -1;
  for (int y = 190; y < title.height; ++y)
    for (int x = 80; x < 176; ++x)
      if (!Stone(At(title, x, y))) lowestText = y;
  ASSERT_GE(lowestText, 205) << "no lettering at the bottom of the title";
  EXPECT_LE(lowestText + 1 + 3, title.height - 1) << "the lettering ends at row " << lowestText;
}

// "PRESS SPACE" and "ESC TO QUIT" read as two lines: at least two rows of wall between the
// first's shadow (the outlines' ink) and the second's letters.
TEST(Title, TheTwoKeyLinesHaveLeadingBetweenThem) {
  const Pixels title = Read("gfx/title.png");
  const Rgb ink{12, 9, 22};
  std::vector<int> lettered;
  for (int y = 199; y < title.height; ++y) {
    bool any = false;
    for (int x = 110; x < 146; ++x) any = any || !Stone(At(title, x, y)) || At(title, x, y) == ink;
    if (any) lettered.push_back(y);
  }
  ASSERT_FALSE(lettered.empty()) << "no lettering at the bottom of the title";
  // The last gap in the lettered rows lies over the last line.
  int lastGap = -1;
  for (size_t i = 1; i < lettered.size(); ++i)
    if (lettered[i] - lettered[i - 1] > 1) lastGap = lettered[i] - lettered[i - 1] - 1;
  EXPECT_GE(lastGap, 2) << "rows of wall between the two lines";
}

// The ring glows: from its outer edge inwards it brightens step by step, by at least three
// colours of the palette, to a line of flame, all within its frame. (Along the bottom it is
// looked at beside the middle, where it passes behind the cup's foot.)
TEST(Ring, GlowsOutwardsInSteps) {
  const Pixels ring = ReadSprite("gfx/ring.png");
  const int midX = ring.width / 2, midY = ring.height / 2;
  struct Ray {
    int x, y, dx, dy;
  };
  for (const Ray& ray : {Ray{0, midY, 1, 0}, Ray{ring.width - 1, midY, -1, 0}, Ray{midX, 0, 0, 1},
                         Ray{midX - 12, ring.height - 1, 0, -1}}) {
    SCOPED_TRACE(testing::Message() << "from (" << ray.x << ", " << ray.y << ")");
    int x = ray.x, y = ray.y;
    while (!Opaque(ring, x, y) && x != midX && y != midY) {
      x += ray.dx;
      y += ray.dy;
    }
    std::vector<double> lumas;
    for (; Opaque(ring, x, y); x += ray.dx, y += ray.dy) lumas.push_back(Luma(At(ring, x, y)));
    const auto peak = std::max_element(lumas.begin(), lumas.end());
    ASSERT_GE(peak - lumas.begin(), 3) << "fewer than three steps of halo outside the flame";
    for (auto l = lumas.begin(); l < peak; ++l)
      EXPECT_LT(*l, *(l + 1)) << "the halo does not brighten inwards";
    EXPECT_GE(*peak, 150.0) << "no bright line";
  }
}

// Torchlight falls off softly: on the wall round each torch the stone darkens ring by ring
// outwards, and nowhere in the light do two colours alternate in a checker.
TEST(Board, TorchlightFallsOffInStepsWithoutAChecker) {
  auto Stone = [](Rgb c) { return ::Stone(c) || Warm(c); };
  const Pixels board = Read("gfx/play.png");
  for (const int cx : {7, board.width - 7}) {
    SCOPED_TRACE(testing::Message() << "the torch at x " << cx);
    const int cy = 70, radius = 22;
    double sum[4] = {}, count[4] = {};
    for (int y = cy - radius - 6; y <= cy + radius + 6; ++y)
      for (int x = cx - radius - 6; x <= cx + radius + 6; ++x) {
        if (x < 0 || y < 0 || x + 1 >= board.width || y + 1 >= board.height) continue;
        const Rgb a = At(board, x, y), b = At(board, x + 1, y);
        const Rgb c = At(board, x, y + 1), d = At(board, x + 1, y + 1);
        const double dx = x + 0.5 - cx, dy = (y + 0.5 - cy) * 1.2;
        const double along = std::sqrt(dx * dx + dy * dy) / radius;
        if (along <= 1.0 && Stone(a) && Stone(b) && a == d && b == c && !(a == b)) {
          ADD_FAILURE() << "a checker at (" << x << ", " << y << ")";
          return;
        }
        const int band = static_cast<int>(along / 0.3);
        if (band < 4 && Stone(a) && std::abs(x - cx) > 5) {
          sum[band] += Luma(a);
          count[band] += 1;
        }
      }
    for (int band = 1; band < 4; ++band) {
      ASSERT_GT(count[band], 0);
      EXPECT_LT(sum[band] / count[band], sum[band - 1] / std::max(count[band - 1], 1.0))
          << "no step down from band " << band - 1 << " to " << band;
    }
  }
}

// Torchlight is warm: nearest each torch on every screen, most of the wall takes the colours
// of the ember and the flame rather than the night's violet.
TEST(Pictures, TorchlightIsWarm) {
  struct Torch {
    const char* screen;
    int cx, cy, radius;
  };
  for (const Torch& torch : {Torch{"gfx/play.png", 7, 70, 22}, Torch{"gfx/play.png", 249, 70, 22},
                             Torch{"gfx/title.png", 14, 118, 24}, Torch{"gfx/title.png", 242, 118, 24},
                             Torch{"gfx/end.png", 14, 88, 24}, Torch{"gfx/end.png", 242, 88, 24}}) {
    SCOPED_TRACE(testing::Message() << torch.screen << ", the torch at x " << torch.cx);
    const Pixels screen = Read(torch.screen);
    int warm = 0, all = 0;
    for (int y = torch.cy - torch.radius; y <= torch.cy + torch.radius; ++y)
      for (int x = torch.cx - torch.radius; x <= torch.cx + torch.radius; ++x) {
        const double dx = x + 0.5 - torch.cx, dy = (y + 0.5 - torch.cy) * 1.2;
        if (x < 0 || x >= screen.width || std::abs(x - torch.cx) <= 5 ||
            std::sqrt(dx * dx + dy * dy) >= 0.4 * torch.radius)
          continue;
        ++all;
        if (Warm(At(screen, x, y))) ++warm;
      }
    ASSERT_GT(all, 0);
    EXPECT_GE(warm, all * 6 / 10) << warm << " of " << all << " pixels near the flame are warm";
  }
}

TEST(Results, NumberRowsAreClearAndLabelsEndBeforeThem) {
  Pixels end = Read("gfx/end.png");
  int labelEdge = -1;
  for (int row : {45, 75, 105, 135}) {
    SCOPED_TRACE(testing::Message() << "row " << row);
    ExpectClear(end, 153, row - 1, 154 + 6 * 8 + 1, row + 9);
    int rightmost = RightmostMark(end, row, row + 8, 152);
    EXPECT_LT(rightmost, 150);
    if (labelEdge < 0) labelEdge = rightmost;
    EXPECT_EQ(rightmost, labelEdge) << "labels not right-aligned";
  }
  EXPECT_GE(labelEdge, 140);
}

// The dark throat of the hopper reaches down to the skull as it is let go: the skull comes
// out of the hopper rather than appearing under it in mid-air.
TEST(Board, TheSkullComesOutOfTheHopper) {
  Pixels board = Read("gfx/play.png");
  Pixels skull = ReadSprite("gfx/skull.png");
  const SkullDraw drop = Fall(0, 0, 0).front();
  const std::vector<FramePixel> pixels = SkullPixels(skull, drop);
  int top = 1 << 20;
  for (FramePixel f : pixels) top = std::min(top, f.y / 2);
  ASSERT_GT(top, 1);
  auto throat = [](Rgb c) { return c == Rgb{12, 9, 22} || c == Rgb{22, 20, 40}; };
  for (FramePixel f : pixels) {
    if (f.y / 2 != top) continue;
    EXPECT_TRUE(throat(At(board, f.x / 2, top - 1)))
        << "above the skull's top at (" << f.x / 2 << ", " << top - 1 << ") lies no throat";
  }
  // Up the middle column from the skull the throat runs on unbroken into the brass-bound
  // mouth: a row of throat with brass at either side.
  const int middle = drop.x / 2;
  bool mouth = false;
  for (int y = top - 1; y > 0 && throat(At(board, middle, y)) && !mouth; --y) {
    int left = middle, right = middle;
    while (left > 0 && throat(At(board, left, y))) --left;
    while (right + 1 < board.width && throat(At(board, right, y))) ++right;
    mouth = Brass(At(board, left, y)) && Brass(At(board, right, y));
  }
  EXPECT_TRUE(mouth) << "the throat above the skull leads to no brass mouth";
}

// The key hint's lettering and its shadow stay inside the panel: every row of the panel's
// border is the same along its whole length, as at its right end where no letter comes.
TEST(Board, KeyHintStaysInsideItsPanel) {
  Pixels board = Read("gfx/play.png");
  const int plainColumn = 250;
  const Rgb inside = At(board, plainColumn, 210);
  for (int y = 196; y < board.height; ++y) {  // under the floor
    const Rgb border = At(board, plainColumn, y);
    if (border == inside) continue;
    for (int x = 112; x < 248; ++x) {
      ASSERT_EQ(At(board, x, y), border) << "the key hint marks the panel's border at (" << x
                                         << ", " << y << ")";
    }
  }
}

// The digits are wide enough that a number reads as one word: drawn 8 pixels apart, their
// faces stand at most two pixels apart, as the letters of a label do, each face gold on a
// dark edge.
TEST(Digits, StandCloseEnoughToReadAsOneNumber) {
  Pixels font = ReadSprite("gfx/font.png");
  for (int cell = 0; cell < 11; ++cell) {
    SCOPED_TRACE(testing::Message() << "cell " << cell);
    int left = 7, right = -1;
    bool dark = false;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 7; ++x) {
        if (!Opaque(font, 7 * cell + x, y)) continue;
        const Rgb c = At(font, 7 * cell + x, y);
        if (Brass(c)) {
          left = std::min(left, x);
          right = std::max(right, x);
        } else {
          dark = dark || Luma(c) < 40;
        }
      }
    if (cell == 1) continue;  // the narrow one
    EXPECT_LE(8 - (right - left + 1), 2) << "face " << right - left + 1 << " wide";
    EXPECT_TRUE(dark) << "no dark edge to read on the stone";
  }
}

// Where the glints sparkle, the treasure is gold: no wood of the chest shows there.
TEST(Results, GlintsSparkleOnGold) {
  Pixels end = Read("gfx/end.png");
  const Rgb wood[] = {{46, 28, 30}, {80, 48, 40}, {116, 72, 50}};
  int gold = 0, all = 0;
  for (int y = 171; y <= 195; ++y)
    for (int x = 100; x <= 156; ++x) {
      const Rgb c = At(end, x, y);
      ++all;
      gold += Brass(c) && c.g >= 60;
      for (const Rgb& w : wood) ASSERT_FALSE(c == w) << "wood at (" << x << ", " << y << ")";
    }
  EXPECT_GE(gold * 10, all * 7);
}

// The chest's lid stands open on its hinge: from well above the rim (y 174) down to the
// chest's foot (y 194), near each side of the chest (x 104 to 151), there is lid, hoard or
// chest all the way, no wall between a lid and the chest it belongs to.
TEST(Results, TheChestsLidStandsOnItsRim) {
  const Pixels end = Read("gfx/end.png");
  // The wall's stone; the outlines' ink belongs to the things they outline.
  auto Wall = [](Rgb c) { return Stone(c) && !(c == Rgb{12, 9, 22}); };
  for (const int x : {106, 149}) {
    SCOPED_TRACE(testing::Message() << "column " << x);
    int top = -1;
    for (int y = 154; y < 174 && top < 0; ++y)
      if (!Wall(At(end, x, y))) top = y;
    ASSERT_GE(top, 0) << "no lid over the rim";
    EXPECT_LE(top, 160) << "the lid rises only to row " << top;
    for (int y = top; y <= 194; ++y)
      EXPECT_FALSE(Wall(At(end, x, y))) << "wall at row " << y;
  }
}

TEST(Results, TreasureFillsTheGlintBand) {
  Pixels end = Read("gfx/end.png");
  int treasure = 0, all = 0;
  for (int y = 171; y <= 195; ++y)
    for (int x = 100; x <= 156; ++x) {
      ++all;
      treasure += !Stone(At(end, x, y));
    }
  EXPECT_GE(treasure * 10, all * 8) << "glints there would sparkle on bare wall";
}

}  // namespace
