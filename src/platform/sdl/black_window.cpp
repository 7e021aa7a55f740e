// A window that the window system paints black itself: a new or uncovered window then shows
// black without the game handing it a single pixel. Apart from the rest of the backend:
// SDL's window-system header brings Xlib's names along.
#include "x11_window.h"

namespace sdl {

bool PaintsItsOwnBlack(SDL_Window* window);  // declared in sdl_backend.h

// On an X server: the window's background becomes the screen's black, and the server
// paints the window with it at once. Elsewhere, false: the window shows what it is handed.
bool PaintsItsOwnBlack(SDL_Window* window) {
#if QUENDREL_X11
  X11Window x;
  if (!X11WindowOf(window, x)) return false;
  auto screen = XlibFunction<int (*)(::Display*)>("XDefaultScreen");
  auto black = XlibFunction<unsigned long (*)(::Display*, int)>("XBlackPixel");
  auto setBackground = XlibFunction<int (*)(::Display*, ::Window, unsigned long)>("XSetWindowBackground");
  auto clear = XlibFunction<int (*)(::Display*, ::Window)>("XClearWindow");
  auto flush = XlibFunction<int (*)(::Display*)>("XFlush");
  if (!screen || !black || !setBackground || !clear || !flush) return false;
  setBackground(x.connection, x.window, black(x.connection, screen(x.connection)));
  clear(x.connection, x.window);
  flush(x.connection);
  return true;
#else
  (void)window;
  return false;
#endif
}

}  // namespace sdl
