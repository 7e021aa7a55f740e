// The X server as the game's window system: SDL's "x11" video driver.
#include "window_system.h"
#include "x11_window.h"

namespace sdl {

namespace {

// Once SDL's video is up, perhaps on a thread of its own while the game loads: the
// connection watched, and the desktop's scale read for the first window.
void VideoUp() {
  x11::WatchConnection();
  x11::ReadDesktopScaleAhead();
}

void DisplayOpened(bool) { x11::ForgetDesktopScaleAhead(); }

}  // namespace

extern const WindowSystem x11System;
const WindowSystem x11System{
    .driver = "x11",
    .beforeVideo = x11::BeforeVideo,
    .startsOffMainThread = true,
    .watchConnection = VideoUp,
    .hasNews = x11::HasNews,
    .awaitNews = x11::AwaitNews,
    .paintsItsOwnBlack = x11::PaintsItsOwnBlack,
    .displayOpened = DisplayOpened,
    .desktopScale = x11::DesktopScale,
    .newWindowFrame = x11::NewWindowFrame,
    .monitors = x11::Monitors,
    .windowPlace = x11::WindowPlace,
    .keysDown = x11::KeysDown,
    .identify = x11::Identify,
    .shownFullscreen = x11::ShownFullscreen,
    .whyUnreachable = x11::WhyUnreachable,
};

}  // namespace sdl
