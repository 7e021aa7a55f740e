// A window that the window system paints black itself: a new or uncovered window then shows
// black without the game handing it a single pixel. Apart from the rest of the backend:
// SDL's window-system header brings Xlib's names along.
#include <SDL_syswm.h>

#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

namespace sdl {

bool PaintsItsOwnBlack(SDL_Window* window);  // declared in sdl_backend.h

// On an X server: the window's background becomes the screen's black, and the server
// paints the window with it at once. Elsewhere, false: the window shows what it is handed.
bool PaintsItsOwnBlack(SDL_Window* window) {
#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // SDL has loaded Xlib itself: the game asks SDL's copy of it.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return false;
  using DefaultScreen = int (*)(::Display*);
  using BlackPixel = unsigned long (*)(::Display*, int);
  using SetBackground = int (*)(::Display*, ::Window, unsigned long);
  using ClearWindow = int (*)(::Display*, ::Window);
  using Flush = int (*)(::Display*);
  auto screen = reinterpret_cast<DefaultScreen>(dlsym(xlib, "XDefaultScreen"));
  auto black = reinterpret_cast<BlackPixel>(dlsym(xlib, "XBlackPixel"));
  auto setBackground = reinterpret_cast<SetBackground>(dlsym(xlib, "XSetWindowBackground"));
  auto clear = reinterpret_cast<ClearWindow>(dlsym(xlib, "XClearWindow"));
  auto flush = reinterpret_cast<Flush>(dlsym(xlib, "XFlush"));
  const bool can = screen && black && setBackground && clear && flush;
  if (can) {
    ::Display* connection = info.info.x11.display;
    setBackground(connection, info.info.x11.window, black(connection, screen(connection)));
    clear(connection, info.info.x11.window);
    flush(connection);
  }
  dlclose(xlib);
  return can;
#else
  (void)window;
  return false;
#endif
}

}  // namespace sdl
