// The SDL backend draws a frame only where it differs from the frame before. Each frame of
// the game's screens, drawn that way, must come out pixel for pixel as the same frame drawn
// whole: in the window and fullscreen, crisp and smoothed, with glints coming and going,
// the skull turning as it falls, and pictures reloaded while the last frame still shows
// them. Runs on SDL's offscreen video driver with its software renderer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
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

// Runs the frames; after each, the window's pixels as drawn are set beside the same frame
// drawn whole over them.
void ExpectFramesDrawnWhole(int frames, const std::string& what, void (*each)(int frame)) {
  int differing = 0, first = -1;
  for (int frame = 0; frame < frames; ++frame) {
    if (each) each(frame);
    ASSERT_TRUE(RunFrame());
    const std::vector<uint32_t> drawn = Pixels();
    sdl::DrawShownWhole();
    if (drawn != Pixels()) {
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
