// Whether the window manager shows the game's window fullscreen: the window's _NET_WM_STATE,
// which the window manager keeps whoever asked for the state (the game, or the window
// manager's own key or menu). SDL reads it as it changes, but keeps nothing of it.
#include <X11/Xatom.h>

#include "x11_window.h"

namespace sdl {

bool x11::ShownFullscreen(SDL_Window* window, bool& fullscreen) {
  X11Window x;
  if (!X11WindowOf(window, x)) return false;
  auto atom = XlibFunction<Atom (*)(::Display*, const char*, Bool)>("XInternAtom");
  auto get = XlibFunction<int (*)(::Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                   unsigned long*, unsigned char**)>("XGetWindowProperty");
  auto free = XlibFunction<int (*)(void*)>("XFree");
  if (!atom || !get || !free) return false;
  const Atom state = atom(x.connection, "_NET_WM_STATE", False);
  const Atom full = atom(x.connection, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (get(x.connection, x.window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &left, &data) != Success) {
    return false;
  }
  fullscreen = false;
  if (data && type == XA_ATOM && format == 32) {
    // Xlib hands 32-bit items as longs.
    const auto* atoms = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i) fullscreen = fullscreen || static_cast<Atom>(atoms[i]) == full;
  }
  if (data) free(data);
  return true;
}

}  // namespace sdl
