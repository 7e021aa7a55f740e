// The game's window on the Windows desktop. Windows lets the game find, place and restyle
// its window itself, so these are the system's own calls on the window SDL made.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <SDL_syswm.h>

#include <cstddef>
#include <type_traits>

#include "platform.h"
#include "../sdl_backend.h"

using sdl::display;

// The desktop's rectangle is written straight into a TRect.
static_assert(std::is_standard_layout_v<TRect> && sizeof(TRect) == sizeof(RECT) &&
                  offsetof(TRect, left) == offsetof(RECT, left) &&
                  offsetof(TRect, top) == offsetof(RECT, top) &&
                  offsetof(TRect, right) == offsetof(RECT, right) &&
                  offsetof(TRect, bottom) == offsetof(RECT, bottom),
              "TRect is laid out as RECT");
static_assert(styleMinimiseBox == WS_MINIMIZEBOX && styleMaximiseBox == WS_MAXIMIZEBOX,
              "the window's buttons are its style bits");

namespace {

// Every window of the game is of this class, so that the game can find its own.
constexpr char windowClass[] = "QZDX7Device Window Class";
constexpr char iconResource[] = "101";  // in quendrel.rc

HWND Hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

}  // namespace

namespace sdl {

void PrepareWindowSystem() {
  // The program starts at its own main, not at SDL's.
  SDL_SetMainReady();
  SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, iconResource);
  SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON_SMALL, iconResource);
  // Registered before SDL's video starts, SDL makes its windows of this class.
  if (SDL_RegisterApp(windowClass, CS_BYTEALIGNCLIENT | CS_OWNDC, nullptr) != 0) {
    StopWithError(std::string("cannot register the window class: ") + SDL_GetError());
  }
}

// SDL gives a new window a minimise box; the game's opens with its caption and window menu
// only, and gets its buttons when it is centred.
void StyleNewWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
  HWND hwnd = info.info.win.window;
  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  SetWindowLongA(hwnd, GWL_STYLE, style & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// A window's buttons change as the game sets them.
void ApplyWindowStyle() {}

void AskMaximise() {
  if (!display.window || display.fullscreen) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(display.window, &info) != SDL_TRUE) return;
  if (GetWindowLongA(info.info.win.window, GWL_STYLE) & WS_MAXIMIZEBOX) display.maximiseAsked = true;
}

}  // namespace sdl

WindowHandle FindGameWindow(const std::string& caption) {
  return reinterpret_cast<WindowHandle>(FindWindowA(windowClass, caption.c_str()));
}

TRect DesktopRect() {
  TRect desktop;
  GetWindowRect(GetDesktopWindow(), reinterpret_cast<RECT*>(&desktop.left));
  return desktop;
}

void MoveWindow(WindowHandle window, int x, int y) {
  SetWindowPos(Hwnd(window), HWND_NOTOPMOST, x, y, 0, 0, SWP_NOSIZE);
}

int32_t GetWindowStyle(WindowHandle window) {
  return static_cast<int32_t>(GetWindowLongA(Hwnd(window), GWL_STYLE));
}

void SetWindowStyle(WindowHandle window, int32_t style) {
  SetWindowLongA(Hwnd(window), GWL_STYLE, style);
}

void RedrawWindowFrame(WindowHandle window) { DrawMenuBar(Hwnd(window)); }

bool WindowMaximised(WindowHandle window) {
  if (IsZoomed(Hwnd(window))) return true;
  return display.maximiseAsked && display.window && !display.fullscreen &&
         window == FindGameWindow(SDL_GetWindowTitle(display.window));
}
