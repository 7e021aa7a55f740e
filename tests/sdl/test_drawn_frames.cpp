// The SDL backend draws a frame only where it differs from the frame before. Each frame of
// the game's screens, drawn that way, must come out pixel for pixel as the same frame drawn
// whole: in the window and fullscreen, crisp and smoothed, with glints coming and going,
// the skull turning as it falls, and pictures reloaded while the last frame still shows
// them; and every pixel a frame changed must be handed over to the window system. Runs on
// SDL's offscreen video driver, whose window pixels are the frame buffer.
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

std::vector<uint32_t> BufferPixels() { return PixelsOf(sdl::display.handOver->Buffer()); }

// What the window system shows: the pixels it was handed, laid where they go over pixels it
// made up itself, or refused. Stands between the display and its own hand-over.
constexpr uint32_t madeUp = 0x5A3C96u;
struct Shown final : sdl::HandOver {
  std::unique_ptr<sdl::HandOver> real;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  std::vector<PixelBox> handed;
  bool outside = false;  // a box past the buffer's edge
  int refusals = 0;      // hand-overs still to refuse

  // The window shows what the buffer holds now: all of it was handed before.
  explicit Shown(std::unique_ptr<sdl::HandOver> handOver) : real(std::move(handOver)) {
    const sdl::FrameBuffer buffer = real->Buffer();
    width = buffer.width;
    height = buffer.height;
    pixels = PixelsOf(buffer);
  }
  sdl::FrameBuffer Buffer() override {
    const sdl::FrameBuffer buffer = real->Buffer();
    if (buffer.width != width || buffer.height != height) Lose();
    return buffer;
  }
  void Lose() {  // covered and uncovered, or resized: what the window showed is gone
    const sdl::FrameBuffer buffer = real->Buffer();
    width = buffer.width;
    height = buffer.height;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), madeUp);
  }
  bool Hand(const PixelBox& box) override {
    handed.push_back(box);
    if (refusals > 0) {
      --refusals;
      return false;
    }
    if (box.left < 0 || box.top < 0 || box.right > width || box.bottom > height || box.left >= box.right ||
        box.top >= box.bottom) {
      outside = true;
      return real->Hand(box);
    }
    const sdl::FrameBuffer buffer = real->Buffer();
    for (int y = box.top; y < box.bottom; ++y) {
      std::copy(buffer.pixels + static_cast<ptrdiff_t>(y) * buffer.pitch + box.left,
                buffer.pixels + static_cast<ptrdiff_t>(y) * buffer.pitch + box.right,
                pixels.begin() + static_cast<ptrdiff_t>(y) * width + box.left);
    }
    return real->Hand(box);
  }
};

// The open display's frames go through a Shown of their own from here on.
Shown* Watch() {
  auto shown = std::make_unique<Shown>(std::move(sdl::display.handOver));
  Shown* watching = shown.get();
  sdl::display.handOver = std::move(shown);
  return watching;
}

void Uncover() {
  SDL_Event uncovered{};
  uncovered.type = SDL_WINDOWEVENT;
  uncovered.window.windowID = sdl::display.windowId;
  uncovered.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&uncovered);
}

// The window keeps no alpha.
bool SameColours(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](uint32_t x, uint32_t y) { return ((x ^ y) & 0xFFFFFFu) == 0; });
}

// Runs the frames; after each, what the window system shows must be what the buffer holds
// (every pixel the frame changed was handed over), and the buffer must hold the same frame
// drawn whole.
void ExpectFramesDrawnWhole(int frames, const std::string& what, void (*each)(int frame)) {
  Shown* shown = Watch();
  int differing = 0, first = -1, unhanded = 0, firstUnhanded = -1;
  for (int frame = 0; frame < frames; ++frame) {
    if (each) each(frame);
    // Now and then the window is covered and uncovered, and loses what it showed.
    if (frame % 97 == 50) {
      shown->Lose();
      Uncover();
    }
    ASSERT_TRUE(RunFrame());
    ASSERT_FALSE(shown->outside) << what << ": a box past the window's edge handed at frame " << frame;
    const std::vector<uint32_t> drawn = BufferPixels();
    if (!SameColours(shown->pixels, drawn)) {
      ++unhanded;
      if (firstUnhanded < 0) firstUnhanded = frame;
    }
    sdl::DrawShownWhole();
    if (!SameColours(drawn, BufferPixels())) {
      ++differing;
      if (first < 0) first = frame;
    }
  }
  EXPECT_EQ(unhanded, 0) << what << ": pixels changed and not handed over, first at frame " << firstUnhanded;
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
    const sdl::FrameBuffer buffer = sdl::display.handOver->Buffer();
    ASSERT_EQ(buffer.width, screen.width);
    ASSERT_EQ(buffer.height, screen.height);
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
    sdl::display.frames.ClearUnhanded(false, sdl::display.handOver->Buffer());
    EXPECT_FALSE(sdl::display.frames.ShowsOwnBlack()) << "the window's pixels are not cleared yet";
    ClearScreen();
    sdl::display.frames.ClearUnhanded(true, sdl::display.handOver->Buffer());
    SDL_Event uncovered{};
    uncovered.type = SDL_WINDOWEVENT;
    uncovered.window.windowID = sdl::display.windowId;
    uncovered.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&uncovered);
    EXPECT_TRUE(sdl::display.frames.ShowsOwnBlack());
    ExpectFramesDrawnWhole(60, fullscreen ? "fullscreen after its black frames" : "window after its black frames",
                           TitleGlints);
    EXPECT_FALSE(sdl::display.frames.ShowsOwnBlack()) << "the title was drawn";
  }
}

// A hand-over the window system refuses leaves the window showing anything: the next frame
// is handed over whole, and from then on each frame's box again.
TEST(DrawnFrames, AHandOverRefusedIsFollowedByTheWholeFrame) {
  ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0)) << DisplayError();
  ShowTitle();
  Shown* shown = Watch();
  shown->refusals = 1;
  int refusedAt = -1;
  for (int frame = 0; frame < 200 && (refusedAt < 0 || frame <= refusedAt + 20); ++frame) {
    TitleGlints(frame);
    const size_t handedBefore = shown->handed.size();
    ASSERT_TRUE(RunFrame());
    if (refusedAt < 0 && shown->refusals == 0) {
      refusedAt = frame;
      shown->Lose();  // what the window showed of the refused frame is anyone's guess
      continue;
    }
    if (refusedAt < 0) continue;
    if (frame == refusedAt + 1) {
      ASSERT_EQ(shown->handed.size(), handedBefore + 1) << "the frame after the refusal hands nothing";
      const PixelBox& box = shown->handed.back();
      EXPECT_EQ(box.left, 0);
      EXPECT_EQ(box.top, 0);
      EXPECT_EQ(box.right, shown->width);
      EXPECT_EQ(box.bottom, shown->height);
    }
    EXPECT_TRUE(SameColours(shown->pixels, BufferPixels())) << "frame " << frame;
  }
  ASSERT_GE(refusedAt, 0) << "no frame handed anything over";
  const PixelBox& last = shown->handed.back();
  EXPECT_LT((last.right - last.left) * (last.bottom - last.top), shown->width * shown->height)
      << "the frames after it hand their boxes again";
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
