// Crisp pictures on screens that are no whole multiple of the frame, in the window and in
// fullscreen: the frame where the screen puts it, and each picture pixel first magnified by
// the whole number of screen pixels it covers (never rounded up to more), then smoothed to
// its fraction. The game's own pictures, drawn through the game's draw calls, must come out
// pixel for pixel as a frame list of the test's own draws them at the placement and the
// sharpness written in the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backend_state.h"
#include "crisp_pixels.h"
#include "platform.h"
#include "scaled_pixels.h"
#include "sdl_backend.h"
#include "shell/game_state.h"

namespace {

struct Screen {
  int width, height;
  PixelBox frame;  // where the 640 x 480 frame lies on it
  double scale;    // screen pixels a frame pixel
  int sharpness;   // whole screen pixels a picture pixel (two frame pixels) is magnified to
};

// The pictures drawn: the title over the whole frame, and the ring at a place of its own.
struct Drawn {
  const ImageHandle* image;
  float x, y;
};

std::vector<uint32_t> ColoursOf(const sdl::FrameBuffer& buffer) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < buffer.height; ++y) {
    const uint32_t* row = buffer.pixels + static_cast<ptrdiff_t>(y) * buffer.pitch;
    for (int x = 0; x < buffer.width; ++x) pixels.push_back(row[x] & 0xFFFFFFu);  // no alpha
  }
  return pixels;
}

void ExpectDrawnAsTheTableSays(const Screen& screen, bool fullscreen) {
  const std::string what = std::to_string(screen.width) + " x " + std::to_string(screen.height) +
                           (fullscreen ? ", fullscreen" : ", window");
  SCOPED_TRACE(what);
  ASSERT_TRUE(OpenDisplay(640, 480, fullscreen ? 32 : 0, 60, 0)) << DisplayError();
  int width = 0, height = 0;
  SDL_GetWindowSize(sdl::TheBackend().display.window, &width, &height);
  if (width != screen.width || height != screen.height) {
    // SDL's offscreen driver has one desktop size: the game's fullscreen is given this
    // screen's size as a window system gives a fullscreen window its monitor's.
    SDL_SetWindowFullscreen(sdl::TheBackend().display.window, 0);
    SDL_SetWindowSize(sdl::TheBackend().display.window, screen.width, screen.height);
  }
  ASSERT_EQ(sdl::TheBackend().display.fullscreen, fullscreen);

  const std::vector<Drawn> drawn = {{&game.imgTitle, 0.0f, 0.0f}, {&game.imgRing, 168.0f + 64.0f, 280.0f + 16.0f}};
  ClearScreen();
  SetOrigin(0.0f, 0.0f);
  SetScale(2.0f, 2.0f);
  for (const Drawn& d : drawn) DrawImage(*d.image, d.x, d.y, 0);
  SetScale(1.0f, 1.0f);
  PresentFrame(-1);
  const sdl::FrameBuffer buffer = sdl::TheBackend().display.handOver->Buffer();
  ASSERT_EQ(buffer.width, screen.width);
  ASSERT_EQ(buffer.height, screen.height);

  // The same pictures, made crisp, drawn by a frame list of the test's own into a buffer of
  // its own at the table's placement and sharpness.
  std::vector<uint32_t> own(static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height), 0x5A3C96u);
  sdl::FrameBuffer reference = buffer;
  reference.pixels = own.data();
  reference.pitch = buffer.width;
  sdl::FrameList list;
  list.Clear();
  for (const Drawn& d : drawn) {
    const Picture& picture = **d.image;
    const Pixels& pixels = picture.frames[0].pixels;
    const sdl::FrameBox where{d.x - picture.handleX * 2.0f, d.y - picture.handleY * 2.0f,
                              static_cast<float>(pixels.width) * 2.0f, static_cast<float>(pixels.height) * 2.0f};
    list.Scaled(std::make_shared<const ScaledSource>(MakeScaledSource(
                    CrispPixels(pixels), buffer.layout.red, buffer.layout.green, buffer.layout.blue)),
                where, screen.sharpness, {}, false);
  }
  sdl::Placement placement;
  placement.frame = screen.frame;
  placement.scaleX = placement.scaleY = screen.scale;
  list.Draw(reference, placement);

  const std::vector<uint32_t> got = ColoursOf(buffer), want = ColoursOf(reference);
  const auto differ = std::mismatch(got.begin(), got.end(), want.begin());
  if (differ.first != got.end()) {
    const auto at = differ.first - got.begin();
    ADD_FAILURE() << std::count_if(got.begin(), got.end(), [&, i = size_t{0}](uint32_t p) mutable {
      return p != want[i++];
    }) << " pixels differ, the first at (" << at % buffer.width << ", " << at / buffer.width << "): "
                  << std::hex << *differ.first << " for " << *differ.second;
  }
}

TEST(CrispScreens, PicturesTakeTheWholeScreenPixelsTheirFractionHolds) {
  const Screen screens[] = {
      {800, 600, {0, 0, 800, 600}, 1.25, 2},                  // 2.5 screen pixels a picture pixel
      {1000, 700, {33, 0, 966, 700}, 700.0f / 480, 2},        // 2.92
      {1280, 720, {160, 0, 1120, 720}, 1.5, 3},               // exactly 3
      {1366, 768, {203, 24, 1163, 744}, 1.5, 3},              // 3 of 3.2, centred
      {1440, 900, {120, 0, 1320, 900}, 1.875, 3},             // 3.75, filling: whole 3s would keep 80 %
      {2560, 1080, {640, 60, 1920, 1020}, 2.0, 4},            // 4 of 4.5, centred
      {1024, 768, {32, 24, 992, 744}, 1.5, 3},                // the offscreen driver's own desktop
  };
  for (const bool fullscreen : {false, true}) {
    for (const Screen& screen : screens) ExpectDrawnAsTheTableSays(screen, fullscreen);
  }
  ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0)) << DisplayError();
}

}  // namespace
