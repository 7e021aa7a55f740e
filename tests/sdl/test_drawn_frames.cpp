// The SDL backend draws a frame only where it differs from the frame before. Each frame of
// the game's screens, drawn that way, must come out pixel for pixel as the same frame drawn
// whole: in the window and fullscreen, crisp and smoothed, with glints coming and going,
// the skull turning as it falls, and pictures reloaded while the last frame still shows
// them. Runs on SDL's offscreen video driver with its software renderer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "pieces/piece.h"
#include "platform.h"
#include "sdl_backend.h"
#include "shell/game_state.h"

namespace {

std::vector<uint32_t> Pixels() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(sdl::display.renderer, &width, &height);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  EXPECT_EQ(SDL_RenderReadPixels(sdl::display.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                 pixels.data(), width * 4),
            0)
      << SDL_GetError();
  return pixels;
}

// All the window's pixels, the black beside the frame included.
std::vector<uint32_t> WindowPixels() {
  SDL_Surface* surface = SDL_GetWindowSurface(sdl::display.window);
  EXPECT_TRUE(surface && surface->format->BytesPerPixel == 4) << SDL_GetError();
  if (!surface || surface->format->BytesPerPixel != 4) return {};
  std::vector<uint32_t> pixels(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
  for (int y = 0; y < surface->h; ++y) {
    std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(surface->w)],
                static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch,
                static_cast<size_t>(surface->w) * 4);
  }
  return pixels;
}

// What a window system shows of the frames drawn in bands: the bands laid where they go,
// over pixels it made up itself.
constexpr uint32_t madeUp = 0x5A3C96u;
struct Shown final : sdl::BandSink {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool outside = false;  // a band past the window's edge

  void Fit() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl::display.renderer, &w, &h);
    if (w != width || h != height) Lose();
  }
  void Lose() {  // covered and uncovered, or resized: the window system's pixels are gone
    SDL_GetRendererOutputSize(sdl::display.renderer, &width, &height);
    outside = false;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), madeUp);
  }
  bool Take(const uint32_t* band, int pitch, const PixelBox& box) override {
    if (box.left < 0 || box.top < 0 || box.right > width || box.bottom > height || box.left >= box.right ||
        box.top >= box.bottom) {
      outside = true;
      return true;
    }
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
            band[static_cast<size_t>(y - box.top) * static_cast<size_t>(pitch) + static_cast<size_t>(x - box.left)];
      }
    return true;
  }
  void Show() override {}
};
// While a test draws in bands: where they go.
Shown* bands = nullptr;

void Uncover() {
  SDL_Event uncovered{};
  uncovered.type = SDL_WINDOWEVENT;
  uncovered.window.windowID = sdl::display.windowId;
  uncovered.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&uncovered);
}

// Runs the frames; after each, the window's pixels as drawn (or, in bands, as the window
// system shows the bands) are set beside the same frame drawn whole into the window's pixels.
void ExpectFramesDrawnWhole(int frames, const std::string& what, void (*each)(int frame)) {
  int differing = 0, first = -1;
  for (int frame = 0; frame < frames; ++frame) {
    if (each) each(frame);
    if (bands) {
      bands->Fit();
      // Now and then the window is covered and uncovered, and loses what it showed.
      if (frame % 97 == 50) {
        bands->Lose();
        Uncover();
      }
    }
    ASSERT_TRUE(RunFrame());
    std::vector<uint32_t> drawn;
    if (bands) {
      ASSERT_FALSE(bands->outside) << what << ": a band past the window's edge at frame " << frame;
    } else {
      drawn = Pixels();
    }
    sdl::DrawShownWhole();
    const std::vector<uint32_t> whole = bands ? WindowPixels() : Pixels();
    // The window keeps no alpha.
    const bool same = !bands ? drawn == whole
                             : whole.size() == bands->pixels.size() &&
                                   std::equal(whole.begin(), whole.end(), bands->pixels.begin(),
                                              [](uint32_t a, uint32_t b) { return ((a ^ b) & 0xFFFFFFu) == 0; });
    if (!same) {
      ++differing;
      if (first < 0) first = frame;
    }
  }
  EXPECT_EQ(differing, 0) << what << ": first at frame " << first;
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
  ASSERT_TRUE(sdl::display.retained) << "the software renderer should keep its frames";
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
    SDL_SetWindowSize(sdl::display.window, screen.width, screen.height);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl::display.renderer, &width, &height);
    ASSERT_EQ(width, screen.width);
    ASSERT_EQ(height, screen.height);
    Screens(std::to_string(screen.width) + " x " + std::to_string(screen.height) +
            (screen.smoothed ? ", smoothed" : ", crisp"));
  }
  game.smoothImages = 0;
  LoadImages(0);
  ASSERT_TRUE(OpenDisplay(640, 480, 32, 60, 0)) << DisplayError();
}

// Where the window paints its own black, a new display's two black frames hand nothing
// over and only the second clears the window's pixels; the window uncovered while it shows
// only black is not drawn again. The frames after them draw only their boxes over that black.
TEST(DrawnFrames, MatchAfterBlackFramesHandedAsNothing) {
  ShowTitle();
  for (const bool fullscreen : {true, false}) {
    ASSERT_TRUE(OpenDisplay(640, 480, fullscreen ? 32 : 0, 60, 0)) << DisplayError();
    ClearScreen();
    sdl::ClearUnhanded(false);
    EXPECT_FALSE(sdl::ShowsOwnBlack()) << "the window's pixels are not cleared yet";
    ClearScreen();
    sdl::ClearUnhanded(true);
    SDL_Event uncovered{};
    uncovered.type = SDL_WINDOWEVENT;
    uncovered.window.windowID = sdl::display.windowId;
    uncovered.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&uncovered);
    EXPECT_TRUE(sdl::ShowsOwnBlack());
    ExpectFramesDrawnWhole(60, fullscreen ? "fullscreen after its black frames" : "window after its black frames",
                           TitleGlints);
    EXPECT_FALSE(sdl::ShowsOwnBlack()) << "the title was drawn";
  }
}

// Drawn in bands (as fullscreen is on an X server), each frame's changed box or the whole
// frame after the window lost its pixels is drawn band by band, every draw clipped to each
// band (the pictures the backend turns itself included): what the window system then shows
// must be the same frame drawn whole, in the window's pixels, pixel for pixel.
TEST(DrawnFrames, FramesDrawnInBandsMatchTheSameFramesDrawnWhole) {
  struct Case {
    int width, height;
    bool smoothed;
    int rows;  // a band's (0: as in the game)
  };
  ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0)) << DisplayError();
  const sdl::ScreenLayout layout = sdl::OwnScaling();
  ASSERT_TRUE(layout.own);
  ASSERT_EQ(layout.red, 16) << "the test reads the window's pixels with red at 16";
  ASSERT_EQ(layout.blue, 0);
  Shown shown;
  bands = &shown;
  for (const Case& c : {Case{640, 480, false, 5}, Case{1920, 1080, false, 7}, Case{3840, 2160, true, 0}}) {
    game.smoothImages = c.smoothed ? 1 : 0;
    LoadImages(game.smoothImages);
    SDL_SetWindowSize(sdl::display.window, c.width, c.height);
    sdl::DrawInBands(&shown, c.rows);
    ASSERT_TRUE(RunFrame());  // the first frame after the change may go SDL's way
    shown.Lose();
    Uncover();
    Screens(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.smoothed ? ", smoothed" : ", crisp") +
            ", bands of " + std::to_string(c.rows) + " rows");
  }
  // A new display's black frames hand nothing over: the window shows its own black, and
  // the frames after them draw only their boxes over it.
  ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0)) << DisplayError();
  SDL_SetWindowSize(sdl::display.window, 1920, 1080);
  SDL_PumpEvents();
  sdl::DrawInBands(&shown, 0);
  shown.Lose();
  std::fill(shown.pixels.begin(), shown.pixels.end(), 0u);
  ClearScreen();
  sdl::ClearUnhanded(false);
  ClearScreen();
  sdl::ClearUnhanded(true);
  EXPECT_TRUE(sdl::ShowsOwnBlack());
  ShowTitle();
  ExpectFramesDrawnWhole(60, "bands after the black frames", TitleGlints);
  sdl::DrawInBands(nullptr);
  bands = nullptr;
  game.smoothImages = 0;
  LoadImages(0);
  ASSERT_TRUE(OpenDisplay(640, 480, 32, 60, 0)) << DisplayError();
}

TEST(DrawnFrames, PicturesReloadedUnderTheLastFrameAreDrawnAfresh) {
  ShowTitle();
  ExpectFramesDrawnWhole(30, "reloading", [](int frame) {
    if (frame % 5 == 0) {
      game.smoothImages = frame % 10 == 0 ? 1 : 0;
      LoadImages(game.smoothImages);
    }
  });
  game.smoothImages = 0;
  LoadImages(0);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::InitGoogleTest(&argc, argv);
  StartPlatform(argc, argv);
  if (chdir(GAME_FOLDER) != 0) {
    std::perror("cannot enter " GAME_FOLDER);
    return 1;
  }
  StartUp();
  sdl::PaceFrames(false);
  const int result = RUN_ALL_TESTS();
  EndProgram(result);
}
