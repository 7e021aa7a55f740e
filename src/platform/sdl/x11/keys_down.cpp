// The keys the X server has down, for a window that has just got the focus.
#include "x11_window.h"

namespace sdl {

// Each key by the name of its unshifted symbol, which SDL knows by the same name ("Escape",
// "space", "F1", "a"), and SDL's scancode for that key in the layout in use.
bool x11::KeysDown(SDL_Window* window, std::vector<SDL_Scancode>& keys) {
  X11Window x;
  if (!X11WindowOf(window, x)) return false;
  auto query = XlibFunction<int (*)(::Display*, char[32])>("XQueryKeymap");
  auto symbol = XlibFunction<KeySym (*)(::Display*, KeyCode, int, int)>("XkbKeycodeToKeysym");
  auto name = XlibFunction<char* (*)(KeySym)>("XKeysymToString");
  if (!query || !symbol || !name) return false;
  char down[32] = {};
  if (!query(x.connection, down)) return false;
  keys.clear();
  for (int code = 8; code < 256; ++code) {
    if ((down[code / 8] & (1 << (code % 8))) == 0) continue;
    const char* named = name(symbol(x.connection, static_cast<KeyCode>(code), 0, 0));
    const SDL_Keycode key = named ? SDL_GetKeyFromName(named) : SDLK_UNKNOWN;
    const SDL_Scancode scancode = key != SDLK_UNKNOWN ? SDL_GetScancodeFromKey(key) : SDL_SCANCODE_UNKNOWN;
    if (scancode != SDL_SCANCODE_UNKNOWN) keys.push_back(scancode);
  }
  return true;
}

}  // namespace sdl
