// The game's window on the Linux desktop, on an X server or a Wayland compositor: SDL's own
// window, placed with its frame in mind, its buttons put on once the frame is on the screen.
#include "backend_state.h"
#include "linux_desktop.h"
#include "platform.h"
#include "sdl_backend.h"

namespace sdl::linux_desktop {

namespace {

// The window manager reports the frame only once it has decorated the window.
constexpr int frameWaitMs = 200;

SDL_Window* CurrentWindow(WindowHandle window) {
  const sdl::Display& display = sdl::TheBackend().display;
  return display.Shows(window) ? display.window : nullptr;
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

// The window manager offers to maximise only a window that may change its size. A change
// of the buttons goes on once the frame is on the screen: SDL hands the window manager new
// size limits, moves and raises the window, and the window manager answers each of those;
// the game's window opens and is centred, and its first frame shown, without waiting for
// that. Each of the game's changes in a frame is kept (GetWindowStyle); the window gets the
// last. The maximise box every window gets as it is centred changes nothing: the window
// could change its size from the start (newWindowFlags).
void ApplyStyle() {
  std::uintptr_t& restyled = TheBackend().program.restyled;
  SDL_Window* window = CurrentWindow(restyled);
  restyled = 0;
  const sdl::Display& display = sdl::TheBackend().display;
  if (!window || display.fullscreen) return;
  SDL_SetWindowResizable(window, (display.style & styleMaximiseBox) ? SDL_TRUE : SDL_FALSE);
}

void AskMaximise() {
  sdl::Display& display = sdl::TheBackend().display;
  if (display.window && !display.fullscreen && (display.style & styleMaximiseBox)) display.maximiseAsked = true;
}

// With several monitors, the one the game's window was opened on stands for the desktop, as
// it is now, in the desktop's own units: the game centres its window of 640 x 480 of them.
TRect DesktopRect() {
  const sdl::Display& display = sdl::TheBackend().display;
  const SDL_Rect bounds = display.MonitorInUse(display.window);
  return TRect{sdl::InDesktopUnits(bounds.x), sdl::InDesktopUnits(bounds.y), sdl::InDesktopUnits(bounds.x + bounds.w),
               sdl::InDesktopUnits(bounds.y + bounds.h)};
}

void Move(WindowHandle handle, int x, int y) {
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

// Put on the window once the frame is on the screen (ApplyStyle).
void SetStyle(WindowHandle handle, int32_t style) {
  if (!CurrentWindow(handle)) return;
  TheBackend().display.style = style;
  TheBackend().program.restyled = handle;
}

bool Maximised(WindowHandle handle) {
  SDL_Window* window = CurrentWindow(handle);
  const sdl::Display& display = sdl::TheBackend().display;
  return window && !display.fullscreen &&
         (display.maximiseAsked || (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0);
}

}  // namespace

// The game gives every window of its own its maximise box as soon as it is on the screen
// (CentreWindow), and a window may be maximised only where it may change its size. Some
// window managers (fluxbox) choose a window's buttons once, as it is first shown: it is made
// able to change its size from the start. The desktop's scale and the frame are the window
// system's word; SDL redraws the frame as soon as the buttons change.
const TargetWindow window{
    .newWindowFlags = SDL_WINDOW_RESIZABLE,
    .applyStyle = ApplyStyle,
    .askMaximise = AskMaximise,
    .desktopRect = DesktopRect,
    .move = Move,
    .setStyle = SetStyle,
    .maximised = Maximised,
};

}  // namespace sdl::linux_desktop
