// A window that the X server paints black itself: a new or uncovered window then shows
// black without the game handing it a single pixel.
#include "x11_window.h"

namespace sdl {

// The window's background becomes the screen's black, and the server paints the window
// with it at once.
bool x11::PaintsItsOwnBlack(SDL_Window* window) {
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
}

}  // namespace sdl
