// The game's window in a web page: the canvas, which the page places and scales. It has no
// frame to move and no buttons of its own; the page's fullscreen button is its maximise box.
#include "page.h"
#include "backend_state.h"
#include "platform.h"
#include "sdl_backend.h"

namespace {

bool IsCurrent(WindowHandle window) {
  const sdl::Display& display = sdl::TheBackend().display;
  return window != 0 && display.window && window == display.windowId;
}

}  // namespace

// The canvas needs nothing before SDL's video starts, and its window has no frame to style.
void sdl::PrepareWindowSystem() {}
Uint32 sdl::NewWindowFlags() { return 0; }
void sdl::StyleNewWindow(SDL_Window*) {}
void sdl::ApplyWindowStyle() {}
// The page's script takes the fullscreen keys itself (index.html).
void sdl::AskMaximise() {}
// The page sizes the canvas for the screen itself.
double sdl::DesktopScale() { return 1.0; }
void sdl::NewWindowFrame(int&, int&) {}

WindowHandle FindGameWindow(const std::string& caption) {
  const sdl::Display& display = sdl::TheBackend().display;
  if (!display.window || caption != SDL_GetWindowTitle(display.window)) return 0;
  return display.windowId;
}

TRect DesktopRect() {
  SDL_Rect bounds{};
  if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDisplayBounds(0, &bounds) != 0) return TRect{};
  return TRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

// The page centres the frame itself.
void MoveWindow(WindowHandle, int, int) {}

int32_t GetWindowStyle(WindowHandle window) { return IsCurrent(window) ? sdl::TheBackend().display.style : 0; }

// The canvas keeps its 640 x 480 pixels whatever the buttons: the page scales it.
void SetWindowStyle(WindowHandle window, int32_t style) {
  if (IsCurrent(window)) sdl::TheBackend().display.style = style;
}

void RedrawWindowFrame(WindowHandle) {}

bool WindowMaximised(WindowHandle window) {
  const sdl::Display& display = sdl::TheBackend().display;
  return IsCurrent(window) && !display.fullscreen && (display.style & styleMaximiseBox) != 0 &&
         sdl::page::Maximised();
}
