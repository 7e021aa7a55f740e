// The SDL backend draws a frame only where it differs from the frame before. Each frame of
// the game's screens, drawn that way, must come out pixel for pixel as the same frame drawn
// whole: in the window and fullscreen, crisp and smoothed, with glints coming and going,
// the skull turning as it falls, and pictures reloaded while the last frame still shows
// them, and drawn again whole into a fresh buffer; SDL must be given exactly the pixels each
// frame wrote, and a hand-over refused must be made good by the next frame. Runs on SDL's
// offscreen video driver, whose window pixels are the frame buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "backend_state.h"
#include "picture.h"
#include "pieces/piece.h"
#include "platform.h"
#include "sdl_backend.h"
#include "shell/game_state.h"

namespace {

// The frame buffer's pixels: on SDL's offscreen driver, the window's own, the black beside
// the frame included.
std::vector<uint32_t> PixelsOf(const sdl::FrameBuffer& buffer) {
  EXPECT_TRUE(buffer.pixels) << SDL_GetError();
  std::vector<uint32_t> pixels(static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height));
  for (int y = 0; y < buffer.height; ++y) {
    std::copy_n(buffer.pixels + static_cast<ptrdiff_t>(y) * buffer.pitch, buffer.width,
                pixels.begin() + static_cast<ptrdiff_t>(y) * buffer.width);
  }
  return pixels;
}

sdl::Display& TheDisplay() { return sdl::TheBackend().display; }

sdl::FrameBuffer Buffer() { return TheDisplay().handOver->Buffer(); }

// Colours no frame of the game draws: what a window system makes up where it lost what it
// showed, and what the buffer is filled with before a frame to see which pixels it writes.
constexpr uint32_t madeUp = 0x5A3C96u, unwritten = 0x3C965Bu;

// The window keeps no alpha.
bool SameColour(uint32_t a, uint32_t b) { return ((a ^ b) & 0xFFFFFFu) == 0; }
bool SameColours(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameColour);
}

// What the window system shows: the pixels of the window's surface in each rectangle SDL
// was given to show (SDL_UpdateWindowSurfaceRects, seen on the way by the display's sink,
// so that the test sees the very rectangles the window system gets), laid where they go
// over pixels it made up itself; or a hand-over refused.
struct Shown {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  std::vector<SDL_Rect> given;  // since the frame began
  bool outside = false;         // a rectangle past the window's edge
  int refuseBoxes = 0;          // hand-overs of less than the whole window still to refuse
  bool refused = false;         // this frame's hand-over was refused
  SDL_Rect refusedRect{};

  // The window shows what the buffer holds now: all of it was handed before.
  Shown() {
    const sdl::FrameBuffer buffer = Buffer();
    width = buffer.width;
    height = buffer.height;
    pixels = PixelsOf(buffer);
  }
  void Lose(int w, int h) {  // covered and uncovered, resized, refused: what it showed is gone
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), madeUp);
  }
  void Lose() { Lose(width, height); }
  // False where SDL is to refuse them.
  bool Give(SDL_Surface* surface, const SDL_Rect* rects, int count) {
    if (surface->w != width || surface->h != height) Lose(surface->w, surface->h);
    for (int i = 0; i < count; ++i) {
      const SDL_Rect& r = rects[i];
      given.push_back(r);
      if (refuseBoxes > 0 && r.w * r.h < width * height) {
        --refuseBoxes;
        refused = true;
        refusedRect = r;
        Lose();
        return false;
      }
    }
    for (int i = 0; i < count; ++i) {
      const SDL_Rect& r = rects[i];
      if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > width || r.y + r.h > height) {
        outside = true;
        continue;
      }
      for (int y = r.y; y < r.y + r.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            static_cast<ptrdiff_t>(y) * surface->pitch);
        std::copy(row + r.x, row + r.x + r.w, pixels.begin() + static_cast<ptrdiff_t>(y) * width + r.x);
      }
    }
    return true;
  }
};

Shown* watched = nullptr;  // what the window shows, while a test watches it

// The sink of the tests' display: each hand-over's rectangles on their way to SDL, seen
// first by the test watching, which may refuse them.
int ShowWatched(SDL_Window* window, const SDL_Rect* rects, int count) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (watched && surface && !watched->Give(surface, rects, count)) return SDL_SetError("refused by the test");
  return SDL_UpdateWindowSurfaceRects(window, rects, count);
}

// The open display's window watched from here to the end of the scope.
struct Watching {
  Shown shown;
  Watching() { watched = &shown; }
  ~Watching() { watched = nullptr; }
};

void Uncover() {
  SDL_Event uncovered{};
  uncovered.type = SDL_WINDOWEVENT;
  uncovered.window.windowID = TheDisplay().windowId;
  uncovered.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&uncovered);
}

// The box of the buffer's pixels that are not `unwritten`; those are put back as `held`.
PixelBox Written(const sdl::FrameBuffer& buffer, const std::vector<uint32_t>& held) {
  PixelBox box{buffer.width, buffer.height, 0, 0};
  for (int y = 0; y < buffer.height; ++y) {
    uint32_t* row = buffer.pixels + static_cast<ptrdiff_t>(y) * buffer.pitch;
    for (int x = 0; x < buffer.width; ++x) {
      if (SameColour(row[x], unwritten)) {
        row[x] = held[static_cast<size_t>(y) * static_cast<size_t>(buffer.width) + static_cast<size_t>(x)];
      } else {
        box = PixelBox{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
      }
    }
  }
  return box.right > box.left ? box : PixelBox{};
}

// Whether the rectangles given cover exactly the box written: every pixel of it, and not
// one pixel more.
bool GivenExactly(const std::vector<SDL_Rect>& given, const PixelBox& box) {
  const int w = box.right - box.left, h = box.bottom - box.top;
  std::vector<bool> covered(static_cast<size_t>(w) * static_cast<size_t>(h), false);
  for (const SDL_Rect& r : given) {
    if (r.x < box.left || r.y < box.top || r.x + r.w > box.right || r.y + r.h > box.bottom) return false;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) covered[static_cast<size_t>((y - box.top) * w + (x - box.left))] = true;
    }
  }
  return std::all_of(covered.begin(), covered.end(), [](bool c) { return c; });
}

std::string Text(const PixelBox& box) {
  std::ostringstream text;
  text << "(" << box.left << ", " << box.top << ") to (" << box.right << ", " << box.bottom << ")";
  return text.str();
}

std::string Text(const std::vector<SDL_Rect>& rects) {
  std::string text;
  for (const SDL_Rect& r : rects) {
    if (!text.empty()) text += ", ";
    text += Text(PixelBox{r.x, r.y, r.x + r.w, r.y + r.h});
  }
  return text.empty() ? "nothing" : text;
}

// Runs the frames; after each:
// - SDL was given exactly the pixels the frame wrote into the buffer, to the pixel;
// - what the window system shows is what the buffer holds: every pixel the frame changed
//   was handed over (but in a frame whose hand-over was refused);
// - the buffer holds the same frame drawn whole into a freshly cleared buffer.
// From the second frame on each frame starts with a clear (the game clears at the end of
// a frame), so that what it draws does not depend on what the buffer held: the buffer is
// filled with `unwritten` before it, to see which pixels it writes, and those it leaves are
// put back.
void ExpectFramesDrawnWhole(int frames, const std::string& what, void (*each)(int frame)) {
  Watching watching;
  Shown& shown = watching.shown;
  int differing = 0, first = -1, unhanded = 0, firstUnhanded = -1, inexact = 0;
  std::string firstInexact;
  for (int frame = 0; frame < frames; ++frame) {
    if (each) each(frame);
    // Now and then the window is covered and uncovered, and loses what it showed.
    if (frame % 97 == 50) {
      shown.Lose();
      Uncover();
    }
    const sdl::FrameBuffer before = Buffer();
    const std::vector<uint32_t> held = PixelsOf(before);
    const bool marked = frame > 0;
    if (marked) {
      for (int y = 0; y < before.height; ++y) {
        std::fill_n(before.pixels + static_cast<ptrdiff_t>(y) * before.pitch, before.width, unwritten);
      }
    }
    shown.given.clear();
    shown.refused = false;
    ASSERT_TRUE(RunFrame());
    ASSERT_FALSE(shown.outside) << what << ": a rectangle past the window's edge given at frame " << frame;
    const sdl::FrameBuffer after = Buffer();
    if (marked) {
      ASSERT_EQ(after.width, before.width);
      ASSERT_EQ(after.height, before.height);
      const PixelBox written = Written(after, held);
      if (!GivenExactly(shown.given, written) && inexact++ == 0) {
        std::ostringstream text;
        text << "frame " << frame << ", which wrote " << Text(written) << ": SDL was given " << Text(shown.given);
        firstInexact = text.str();
      }
    }
    const std::vector<uint32_t> drawn = PixelsOf(after);
    if (!shown.refused && !SameColours(shown.pixels, drawn)) {
      ++unhanded;
      if (firstUnhanded < 0) firstUnhanded = frame;
    }
    std::vector<uint32_t> fresh(drawn.size(), after.layout.black);
    sdl::FrameBuffer whole = after;
    whole.pixels = fresh.data();
    whole.pitch = after.width;
    TheDisplay().frames.DrawShownWhole(whole);
    if (!SameColours(drawn, fresh)) {
      ++differing;
      if (first < 0) first = frame;
    }
  }
  EXPECT_EQ(inexact, 0) << what << ": SDL was given other pixels than the frame wrote, first at " << firstInexact;
  EXPECT_EQ(unhanded, 0) << what << ": pixels changed and not handed over, first at frame " << firstUnhanded;
  EXPECT_EQ(differing, 0) << what << ": not as the frame drawn whole, first at frame " << first;
}

void ShowTitle() {
  ClearPieces();
  game.onTitle = 1;
  game.gameOver = 0;
}

// Glints at spots and moments of their own, so that they start and end all the time, on
// the title picture and on the black around it.
void TitleGlints(int frame) {
  if (frame % 7 == 0) {
    game.pieces->Append(TPiece::Create((frame * 37) % 620 - 70, (frame * 53) % 470 - 20, 0, kindGlint));
  }
}

void FallingSkull(int) {
  if (game.roundActive != 0) return;
  game.money = 1000;
  game.pieces->Append(TPiece::Create(258, 90, 0, kindSkull));
  game.roundActive = 1;
}

void TreasureGlints(int) {
  while (game.pieces->Count() < 10) {
    game.pieces->Append(TPiece::Create(RandomInt(200, 312), RandomInt(342, 390), 0, kindGlint));
  }
}

void Screens(const std::string& where) {
  ShowTitle();
  ExpectFramesDrawnWhole(240, where + ", title", TitleGlints);
  ShowTitle();
  game.onTitle = 0;
  ExpectFramesDrawnWhole(240, where + ", board with a falling skull", FallingSkull);
  ClearPieces();
  game.roundActive = 0;
  game.onTitle = 0;
  game.gameOver = 1;
  ExpectFramesDrawnWhole(120, where + ", results", TreasureGlints);
  ShowTitle();
}

TEST(DrawnFrames, MatchTheSameFramesDrawnWhole) {
  Screens("window, crisp");
  game.smoothImages = 1;
  LoadImages(1);
  Screens("window, smoothed");
  game.smoothImages = 0;
  LoadImages(0);
  ASSERT_TRUE(OpenDisplay(640, 480, 32, 60, 0)) << DisplayError();
  Screens("fullscreen, crisp");
}

// Wide screens set the frame between black bars at a scale with a fraction (2.25 and 4.5),
// where pictures are scaled by the backend itself and a changed box is drawn only there.
TEST(DrawnFrames, MatchOnWideScreensScaledByFractions) {
  struct Screen {
    int width, height;
    bool smoothed;
  };
  ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0)) << DisplayError();
  for (const Screen& screen : {Screen{1920, 1080, false}, Screen{1920, 1080, true}, Screen{3840, 2160, false}}) {
    game.smoothImages = screen.smoothed ? 1 : 0;
    LoadImages(game.smoothImages);
    SDL_SetWindowSize(TheDisplay().window, screen.width, screen.height);
    const sdl::FrameBuffer buffer = Buffer();
    ASSERT_EQ(buffer.width, screen.width);
    ASSERT_EQ(buffer.height, screen.height);
    Screens(std::to_string(screen.width) + " x " + std::to_string(screen.height) +
            (screen.smoothed ? ", smoothed" : ", crisp"));
  }
  game.smoothImages = 0;
  LoadImages(0);
  ASSERT_TRUE(OpenDisplay(640, 480, 32, 60, 0)) << DisplayError();
}

// Two pictures that meet edge to edge in the frame share a screen pixel at a scale with a
// fraction: the board's last row of pixels ends at 464 frame pixels, 676.67 screen pixels
// at 700 / 480, and a ring coming and going right under it is redrawn from screen row 676,
// which the board must then be drawn into again.
TEST(DrawnFrames, MatchWherePicturesMeetOnAScreenPixel) {
  ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0)) << DisplayError();
  SDL_SetWindowSize(TheDisplay().window, 1000, 700);
  ShowTitle();
  game.onTitle = 0;
  ExpectFramesDrawnWhole(20, "a ring coming and going under the board on 1000 x 700", [](int frame) {
    if (frame % 2 == 0) return;
    SetOrigin(0.0f, 0.0f);
    SetScale(2.0f, 2.0f);
    DrawImage(game.imgRing, 300.0f + game.imgRing->handleX * 2.0f, 464.0f + game.imgRing->handleY * 2.0f, 0);
  });
  ShowTitle();
  ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0)) << DisplayError();
}

// Where the window paints its own black, a new display's two black frames hand nothing
// over and only the second clears the window's pixels; the window uncovered while it shows
// only black is not drawn again. The frames after them draw only their boxes over that black.
TEST(DrawnFrames, MatchAfterBlackFramesHandedAsNothing) {
  ShowTitle();
  for (const bool fullscreen : {true, false}) {
    ASSERT_TRUE(OpenDisplay(640, 480, fullscreen ? 32 : 0, 60, 0)) << DisplayError();
    ClearScreen();
    TheDisplay().frames.ClearUnhanded(false, Buffer());
    EXPECT_FALSE(TheDisplay().frames.ShowsOwnBlack()) << "the window's pixels are not cleared yet";
    ClearScreen();
    TheDisplay().frames.ClearUnhanded(true, Buffer());
    Uncover();
    EXPECT_TRUE(TheDisplay().frames.ShowsOwnBlack());
    ExpectFramesDrawnWhole(60, fullscreen ? "fullscreen after its black frames" : "window after its black frames",
                           TitleGlints);
    EXPECT_FALSE(TheDisplay().frames.ShowsOwnBlack()) << "the title was drawn";
  }
}

// A hand-over the window system refuses leaves the window showing anything: the next frame
// is handed over whole, and from then on each frame's box again. Refused in the middle of
// a run, at a frame drawn only where it changed.
TEST(DrawnFrames, AHandOverRefusedIsFollowedByTheWholeFrame) {
  ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0)) << DisplayError();
  ShowTitle();
  static int refusedAt = -1;
  static SDL_Rect refusedRect{}, afterIt{}, last{};
  ExpectFramesDrawnWhole(90, "a hand-over refused", [](int frame) {
    TitleGlints(frame);
    if (frame == 40) watched->refuseBoxes = 1;
    if (!watched->given.empty()) {
      if (refusedAt >= 0 && frame == refusedAt + 2) afterIt = watched->given.front();
      last = watched->given.back();
    }
    if (watched->refused) {
      refusedAt = frame - 1;
      refusedRect = watched->refusedRect;
    }
  });
  ASSERT_GE(refusedAt, 40) << "no frame's box was refused";
  EXPECT_LT(refusedRect.w * refusedRect.h, 640 * 480) << "the refused frame was drawn only where it changed";
  EXPECT_EQ(afterIt.w * afterIt.h, 640 * 480) << "the frame after the refusal is handed whole";
  EXPECT_LT(last.w * last.h, 640 * 480) << "the frames after it hand their boxes again";
}

// In fullscreen crisp pictures and smoothed ones are placed apart (1.5 times, centred, and
// filling at 1.6): a frame placed anew is drawn anew.
TEST(DrawnFrames, PicturesReloadedUnderTheLastFrameAreDrawnAfresh) {
  ShowTitle();
  for (const bool fullscreen : {false, true}) {
    ASSERT_TRUE(OpenDisplay(640, 480, fullscreen ? 32 : 0, 60, 0)) << DisplayError();
    ExpectFramesDrawnWhole(30, fullscreen ? "reloading in fullscreen" : "reloading", [](int frame) {
      if (frame % 5 == 0) {
        game.smoothImages = frame % 10 == 0 ? 1 : 0;
        LoadImages(game.smoothImages);
      }
    });
  }
  game.smoothImages = 0;
  LoadImages(0);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::InitGoogleTest(&argc, argv);
  StartPlatform(argc, argv);
  // The run's display, made before the game opens one, with the tests' own sink.
  sdl::TheBackend().display = sdl::Display(ShowWatched);
  if (chdir(GAME_FOLDER) != 0) {
    std::perror("cannot enter " GAME_FOLDER);
    return 1;
  }
  StartUp();
  sdl::PaceFrames(false);
  const int result = RUN_ALL_TESTS();
  EndProgram(result);
}
