// What the X11 folder asks of an X server itself, beside SDL: the connection and window SDL
// made for a game window, and the functions of the copy of Xlib that SDL has loaded (the game
// does not link Xlib); and the X server's hooks of the window system (x11/system.cpp). For the
// folder's own files: SDL's window-system header brings Xlib's names along, which clash with
// the rest of the backend's.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>
#include <vector>

namespace sdl {

struct X11Window {
  ::Display* connection = nullptr;
  ::Window window = 0;
};

// False where the window is not on an X server.
bool X11WindowOf(SDL_Window* window, X11Window& out);

// The function of that name in SDL's Xlib, null where SDL has loaded none.
void* XlibSymbol(const char* name);
template <typename Function>
Function XlibFunction(const char* name) {
  return reinterpret_cast<Function>(XlibSymbol(name));
}

namespace x11 {

// connection.cpp
void BeforeVideo(const std::string& asked);
void WatchConnection();
bool HasNews(SDL_Window* window);
void AwaitNews(SDL_Window* window, int waitMs);
// black_window.cpp
bool PaintsItsOwnBlack(SDL_Window* window);
// desktop_scale.cpp: the desktop's scale (Xft.dpi over 96; 1 without it), and the dots per
// inch that a screen's resources (RESOURCE_MANAGER's text) give as Xft.dpi, 0 for none.
double DesktopScale();
double XftDpiIn(const char* resources);
// frame_extents.cpp: the frame the window manager puts round a new window, asked before one
// is made (_NET_REQUEST_FRAME_EXTENTS), on a short connection of its own.
bool NewWindowFrame(int& width, int& height);
// randr.cpp
bool Monitors(SDL_Window* window, std::vector<SDL_Rect>& monitors);
bool WindowPlace(SDL_Window* window, SDL_Rect& place);
// unreachable.cpp
bool WhyUnreachable(std::string& why);
// keys_down.cpp
bool KeysDown(SDL_Window* window, std::vector<SDL_Scancode>& keys);
// identity.cpp
void Identify(SDL_Window* window, const std::string& title);
// window_state.cpp
bool ShownFullscreen(SDL_Window* window, bool& fullscreen);

}  // namespace x11

}  // namespace sdl
