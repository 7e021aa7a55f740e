// The game's window on the desktop: finding it, placing it, its buttons, its maximised state.
#include "platform.h"
#include "sdl_backend.h"

namespace {

using sdl::display;

// The window manager reports the frame only once it has decorated the window.
constexpr int frameWaitMs = 200;

SDL_Window* CurrentWindow(WindowHandle window) {
  return window != 0 && display.window && window == display.windowId ? display.window : nullptr;
}

struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

Borders FrameOf(SDL_Window* window) {
  Borders b;
  const int64_t giveUp = sdl::NowMs() + frameWaitMs;
  for (;;) {
    const bool known = SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) == 0;
    if (!known || b.top || b.left || b.bottom || b.right || sdl::NowMs() >= giveUp) break;
    // Moves the window manager's replies into SDL's queue; the game still takes them in
    // only at its own queries.
    SDL_PumpEvents();
    SDL_Delay(1);
  }
  return b;
}

}  // namespace

namespace sdl {

// X11 and Wayland windows need nothing before SDL's video starts, and SDL opens a window
// that cannot change its size, as the game's opens.
void PrepareWindowSystem() {}
void StyleNewWindow(SDL_Window*) {}

}  // namespace sdl

WindowHandle FindGameWindow(const std::string& caption) {
  if (!display.window || caption != SDL_GetWindowTitle(display.window)) return 0;
  return display.windowId;
}

// With several monitors, the one the game's window was opened on stands for the desktop.
TRect DesktopRect() {
  SDL_Rect bounds{};
  if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDisplayBounds(sdl::MonitorInUse(), &bounds) != 0) {
    return TRect{};
  }
  return TRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

void MoveWindow(WindowHandle handle, int x, int y) {
  SDL_Window* window = CurrentWindow(handle);
  if (!window || display.fullscreen) return;
  const Borders frame = FrameOf(window);
  SDL_SetWindowPosition(window, x + frame.left, y + frame.top);
}

int32_t GetWindowStyle(WindowHandle handle) {
  return CurrentWindow(handle) ? display.style : 0;
}

// The window manager offers to maximise only a window that may change its size.
void SetWindowStyle(WindowHandle handle, int32_t style) {
  SDL_Window* window = CurrentWindow(handle);
  if (!window) return;
  display.style = style;
  if (!display.fullscreen) {
    SDL_SetWindowResizable(window, (style & styleMaximiseBox) ? SDL_TRUE : SDL_FALSE);
  }
}

// SDL redraws the frame as soon as the buttons change.
void RedrawWindowFrame(WindowHandle) {}

bool WindowMaximised(WindowHandle handle) {
  SDL_Window* window = CurrentWindow(handle);
  return window && !display.fullscreen && (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
}
