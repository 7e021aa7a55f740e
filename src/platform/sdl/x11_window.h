// What the backend asks of an X server itself, beside SDL: the connection and window SDL made
// for a game window, and the functions of the copy of Xlib that SDL has loaded (the game
// does not link Xlib). For the few files that may see Xlib's names (SDL's window-system
// header brings them along); QUENDREL_X11 says whether there is an X server to ask at all.
#pragma once

#include <SDL_syswm.h>

#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)
#define QUENDREL_X11 1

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

}  // namespace sdl

#else
#define QUENDREL_X11 0
#endif
