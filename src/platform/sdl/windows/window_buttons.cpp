// The game's window on the Windows desktop. Windows lets the game find, place and restyle
// its window itself, so these are the system's own calls on the window SDL made.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <SDL_syswm.h>


#include "platform.h"
#include "backend_state.h"
#include "sdl_backend.h"
#include "windows_desktop.h"

static_assert(styleMinimiseBox == WS_MINIMIZEBOX && styleMaximiseBox == WS_MAXIMIZEBOX,
              "the window's buttons are its style bits");

namespace {

// Every window of the game is of this class, so that the game can find its own.
constexpr char windowClass[] = "QZDX7Device Window Class";
constexpr char iconResource[] = "101";  // in quendrel.rc

HWND Hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

}  // namespace

namespace sdl::windows_desktop {

void BeforeSdl() {
  // The program starts at its own main, not at SDL's.
  SDL_SetMainReady();
  // The game draws its window in the monitor's own pixels at the monitor's scale (as its
  // manifest declares too, for the Windows that read it): Windows then never stretches it.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, iconResource);
  SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON_SMALL, iconResource);
  // Registered before SDL's video starts, SDL makes its windows of this class.
  if (SDL_RegisterApp(windowClass, CS_BYTEALIGNCLIENT | CS_OWNDC, nullptr) != 0) {
    StopWithError(std::string("cannot register the window class: ") + SDL_GetError());
  }
}

namespace {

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

void AskMaximise() {
  Display& display = TheBackend().display;
  if (!display.window || display.fullscreen) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(display.window, &info) != SDL_TRUE) return;
  if (GetWindowLongA(info.info.win.window, GWL_STYLE) & WS_MAXIMIZEBOX) display.maximiseAsked = true;
}

// The monitor's dots per inch over 96, for the monitor the window opens on: Windows 8.1 and
// later tell each monitor's, older ones the screen's.
double DesktopScale() {
  UINT dpi = 0;
  using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpiForMonitor = [] {
    HMODULE shcore = LoadLibraryA("shcore.dll");
    return shcore ? reinterpret_cast<GetDpiForMonitorCall>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  const SDL_Rect bounds = TheBackend().display.MonitorInUse(nullptr);
  if (getDpiForMonitor && bounds.w > 0 && bounds.h > 0) {
    const POINT centre{bounds.x + bounds.w / 2, bounds.y + bounds.h / 2};
    UINT x = 0, y = 0;
    constexpr int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    if (getDpiForMonitor(MonitorFromPoint(centre, MONITOR_DEFAULTTOPRIMARY), effectiveDpi, &x, &y) == S_OK) dpi = x;
  }
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    if (screen) {
      dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
      ReleaseDC(nullptr, screen);
    }
  }
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

// The caption and borders Windows puts round a window of the game's style (a caption and
// the window menu, StyleNewWindow) at the monitor's dots per inch; Windows before 10 tells
// them at the screen's.
void NewWindowFrame(int& width, int& height) {
  using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = reinterpret_cast<AdjustForDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "AdjustWindowRectExForDpi")));
  constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, 0, 0};
  const UINT dpi = static_cast<UINT>(DesktopScale() * 96.0 + 0.5);
  if (!(adjustForDpi ? adjustForDpi(&frame, style, FALSE, 0, dpi) : AdjustWindowRectEx(&frame, style, FALSE, 0))) return;
  width = frame.right - frame.left;
  height = frame.bottom - frame.top;
}

WindowHandle Find(const std::string& caption) {
  return reinterpret_cast<WindowHandle>(FindWindowA(windowClass, caption.c_str()));
}

// In the desktop's own units, as the game centres its window of 640 x 480 of them.
TRect WholeDesktop() {
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  return TRect{sdl::InDesktopUnits(desktop.left), sdl::InDesktopUnits(desktop.top), sdl::InDesktopUnits(desktop.right),
               sdl::InDesktopUnits(desktop.bottom)};
}

void Move(WindowHandle window, int x, int y) {
  SetWindowPos(Hwnd(window), HWND_NOTOPMOST, sdl::InDevicePixels(x), sdl::InDevicePixels(y), 0, 0, SWP_NOSIZE);
}

int32_t Style(WindowHandle window) {
  return static_cast<int32_t>(GetWindowLongA(Hwnd(window), GWL_STYLE));
}

void SetStyle(WindowHandle window, int32_t style) {
  SetWindowLongA(Hwnd(window), GWL_STYLE, style);
}

void RedrawFrame(WindowHandle window) { DrawMenuBar(Hwnd(window)); }

bool Maximised(WindowHandle window) {
  const sdl::Display& display = sdl::TheBackend().display;
  if (IsZoomed(Hwnd(window))) return true;
  return display.maximiseAsked && display.window && !display.fullscreen &&
         window == Find(SDL_GetWindowTitle(display.window));
}

}  // namespace

// Windows puts on the buttons whenever the game sets them: nothing waits for the present.
const TargetWindow window{
    .styleNew = StyleNewWindow,
    .askMaximise = AskMaximise,
    .desktopScale = DesktopScale,
    .newWindowFrame = NewWindowFrame,
    .find = Find,
    .desktopRect = WholeDesktop,
    .move = Move,
    .style = Style,
    .setStyle = SetStyle,
    .redrawFrame = RedrawFrame,
    .maximised = Maximised,
};

}  // namespace sdl::windows_desktop
