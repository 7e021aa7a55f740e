// The game's window on the desktop: finding it, placing it, its buttons, its maximised state.
#include "backend_state.h"
#include "platform.h"
#include "sdl_backend.h"

namespace {

// The window manager reports the frame only once it has decorated the window.
constexpr int frameWaitMs = 200;

SDL_Window* CurrentWindow(WindowHandle window) {
  const sdl::Display& display = sdl::TheBackend().display;
  return window != 0 && display.window && window == display.windowId ? display.window : nullptr;
}

struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Takes in what the window manager has sent first, and waits for more only where that did
// not hold the frame, waking as soon as the window system sends anything.
Borders FrameOf(SDL_Window* window) {
  Borders b;
  const int64_t giveUp = sdl::NowMs() + frameWaitMs;
  for (bool looked = false;; looked = true) {
    const bool known = SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) == 0;
    if (!known || b.top || b.left || b.bottom || b.right || sdl::NowMs() >= giveUp) break;
    if (looked) sdl::AwaitWindowSystem(window, 1);
    // Moves the window manager's replies into SDL's queue; the game still takes them in
    // only at its own queries.
    sdl::PumpWindowSystem(window);
  }
  return b;
}

}  // namespace

namespace sdl {

// X11 and Wayland windows need nothing before SDL's video starts.
void PrepareWindowSystem() {}
// The game gives every window of its own its maximise box as soon as it is on the screen
// (CentreWindow), and a window may be maximised only where it may change its size. Some
// window managers (fluxbox) choose a window's buttons once, as it is first shown: it is made
// able to change its size from the start.
Uint32 NewWindowFlags() { return SDL_WINDOW_RESIZABLE; }
void StyleNewWindow(SDL_Window*) {}

}  // namespace sdl

namespace {

// The window whose buttons the game changed since the last frame was presented.
WindowHandle restyled = 0;

}  // namespace

namespace sdl {

// The window manager offers to maximise only a window that may change its size. A change
// of the buttons goes on once the frame is on the screen: SDL hands the window manager new
// size limits, moves and raises the window, and the window manager answers each of those;
// the game's window opens and is centred, and its first frame shown, without waiting for
// that. Each of the game's changes in a frame is kept (GetWindowStyle); the window gets the
// last. The maximise box every window gets as it is centred changes nothing: the window
// could change its size from the start (NewWindowFlags).
void ApplyWindowStyle() {
  SDL_Window* window = CurrentWindow(restyled);
  restyled = 0;
  const sdl::Display& display = sdl::TheBackend().display;
  if (!window || display.fullscreen) return;
  SDL_SetWindowResizable(window, (display.style & styleMaximiseBox) ? SDL_TRUE : SDL_FALSE);
}

void AskMaximise() {
  Display& display = TheBackend().display;
  if (display.window && !display.fullscreen && (display.style & styleMaximiseBox)) display.maximiseAsked = true;
}

}  // namespace sdl

WindowHandle FindGameWindow(const std::string& caption) {
  const sdl::Display& display = sdl::TheBackend().display;
  if (!display.window || caption != SDL_GetWindowTitle(display.window)) return 0;
  return display.windowId;
}

namespace sdl {

double DesktopScale() {
  const WindowSystem* system = CurrentWindowSystem();
  return system && system->desktopScale ? system->desktopScale() : 1.0;
}

void NewWindowFrame(int& width, int& height) {
  const WindowSystem* system = CurrentWindowSystem();
  if (system && system->newWindowFrame) system->newWindowFrame(width, height);
}

}  // namespace sdl

// With several monitors, the one the game's window was opened on stands for the desktop, as
// it is now, in the desktop's own units: the game centres its window of 640 x 480 of them.
TRect DesktopRect() {
  const sdl::Display& display = sdl::TheBackend().display;
  const SDL_Rect bounds = display.MonitorInUse(display.window);
  return TRect{sdl::InDesktopUnits(bounds.x), sdl::InDesktopUnits(bounds.y), sdl::InDesktopUnits(bounds.x + bounds.w),
               sdl::InDesktopUnits(bounds.y + bounds.h)};
}

void MoveWindow(WindowHandle handle, int x, int y) {
  SDL_Window* window = CurrentWindow(handle);
  const sdl::Display& display = sdl::TheBackend().display;
  if (!window || display.fullscreen) return;
  const Borders frame = FrameOf(window);
  // A window already there (a new one, made where the desktop's centre puts it) is left
  // where it is: SDL would ask the X server where it is and wait for the window manager
  // to answer a move that changes nothing. What the window system has sent since the last
  // look is taken in first, so the place is the latest it has told.
  if (sdl::WindowSystemHasNews(window)) sdl::PumpWindowSystem(window);
  int atX = 0, atY = 0;
  SDL_GetWindowPosition(window, &atX, &atY);
  const int toX = sdl::InDevicePixels(x) + frame.left, toY = sdl::InDevicePixels(y) + frame.top;
  if (atX == toX && atY == toY) return;
  SDL_SetWindowPosition(window, toX, toY);
}

int32_t GetWindowStyle(WindowHandle handle) {
  return CurrentWindow(handle) ? sdl::TheBackend().display.style : 0;
}

// Put on the window once the frame is on the screen (sdl::ApplyWindowStyle).
void SetWindowStyle(WindowHandle handle, int32_t style) {
  if (!CurrentWindow(handle)) return;
  sdl::TheBackend().display.style = style;
  restyled = handle;
}

// SDL redraws the frame as soon as the buttons change.
void RedrawWindowFrame(WindowHandle) {}

bool WindowMaximised(WindowHandle handle) {
  SDL_Window* window = CurrentWindow(handle);
  const sdl::Display& display = sdl::TheBackend().display;
  return window && !display.fullscreen &&
         (display.maximiseAsked || (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0);
}
