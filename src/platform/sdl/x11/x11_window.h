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

// Asked by the folder's hooks below for the game's window, each time they are called: its X
// connection and window as SDL has them; false where the window is not on an X server.
bool X11WindowOf(SDL_Window* window, X11Window& out);

// Asked by the folder's files (through XlibFunction) as each hook runs: the function of that
// name in SDL's Xlib, null where SDL has loaded none, and the hook then does nothing.
void* XlibSymbol(const char* name);
template <typename Function>
Function XlibFunction(const char* name) {
  return reinterpret_cast<Function>(XlibSymbol(name));
}

// The X server's hooks of sdl::WindowSystem (x11/system.cpp gives them to the table, and
// window_system.h says when the backend calls each).
namespace x11 {

// connection.cpp. By StartPlatform before SDL's video starts (which may go on off the
// program's thread): where SDL may connect to an X server, Xlib's handler of a broken
// connection is the game's before SDL first connects.
void BeforeVideo(const std::string& asked);
// Once SDL's video is up on an X server: that handler is the game's from then on too
// (LoseDisplay, or EndWithLine where memory ran out), and the connection is watched.
void WatchConnection();
// By the queries, before SDL reads the connection: whether it has anything to read, asked
// without a round trip.
bool HasNews(SDL_Window* window);
// While the window manager is awaited: until the connection has something to read or
// `waitMs` have passed.
void AwaitNews(SDL_Window* window, int waitMs);
// black_window.cpp. By OpenDisplay for each new window: its background made the screen's
// black and cleared to it; false where SDL's Xlib lacks a function for it.
bool PaintsItsOwnBlack(SDL_Window* window);
// desktop_scale.cpp. As each window opens: the desktop's scale (Xft.dpi over 96; 1 without
// it); and, for it and its test, the dots per inch that a screen's resources
// (RESOURCE_MANAGER's text) give as Xft.dpi, 0 for none.
double DesktopScale();
double XftDpiIn(const char* resources);
// Once SDL's video is up, on the thread that brought it up: the scale read for the first
// window, which takes it in place of a connection of its own; and as each display has
// opened, whatever was not taken is dropped.
void ReadDesktopScaleAhead();
void ForgetDesktopScaleAhead();
// frame_extents.cpp. As a window opens on a desktop that asks for a scale, before it is
// made: the frame the window manager puts round a new window (_NET_REQUEST_FRAME_EXTENTS),
// on a short connection of its own; false where no answer comes in time.
bool NewWindowFrame(int& width, int& height);
// randr.cpp. As a display opens and as the game places its window (MonitorsNow): the
// monitors RandR has now, the primary first.
bool Monitors(SDL_Window* window, std::vector<SDL_Rect>& monitors);
// As a display closes (WindowPlaceNow): the window's rectangle on the root window as the
// server has it now, its frame left out.
bool WindowPlace(SDL_Window* window, SDL_Rect& place);
// unreachable.cpp. Where SDL's video did not come up: why no X server could be reached.
bool WhyUnreachable(std::string& why);
// keys_down.cpp. As the window gets the focus, and as each frame takes in its events while
// keys held at the focus are marked (held_keys.h): the keys the server has down now.
bool KeysDown(SDL_Window* window, std::vector<SDL_Scancode>& keys);
// identity.cpp. As each window is made and as the game names itself: the window's name as
// UTF-8 and its icon at every size, in the server's own properties.
void Identify(SDL_Window* window, const std::string& title);
// window_state.cpp. By the queries where the window's size or state may have changed
// (TakeInDesktopFullscreen): whether the window manager shows the window fullscreen now.
bool ShownFullscreen(SDL_Window* window, bool& fullscreen);

}  // namespace x11

}  // namespace sdl
