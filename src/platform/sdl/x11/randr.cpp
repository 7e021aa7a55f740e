// The X server's monitors as RandR has them at this moment, and where the server has the
// game's window: SDL keeps its own list from what it was told, and learns nothing of a
// monitor turned off or a screen made smaller.
#include "x11_window.h"

#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>

#include <algorithm>

namespace sdl {

namespace {

// SDL's connection, as the game's first window told it: the monitors are asked on it also
// while no window is open, between one display and the next.
::Display* connection = nullptr;

::Display* ConnectionOf(SDL_Window* window) {
  if (X11Window x; X11WindowOf(window, x)) connection = x.connection;
  return connection;
}

template <typename Function>
Function RandrFunction(const char* name) {
  // Loaded by SDL's X11 driver, which asks RandR for the monitors as it starts.
  static void* const randr = dlopen("libXrandr.so.2", RTLD_LAZY | RTLD_NOLOAD);
  return randr ? reinterpret_cast<Function>(dlsym(randr, name)) : nullptr;
}

}  // namespace

bool x11::Monitors(SDL_Window* window, std::vector<SDL_Rect>& monitors) {
  ::Display* server = ConnectionOf(window);
  auto root = XlibFunction<::Window (*)(::Display*)>("XDefaultRootWindow");
  auto get = RandrFunction<XRRMonitorInfo* (*)(::Display*, ::Window, Bool, int*)>("XRRGetMonitors");
  auto free = RandrFunction<void (*)(XRRMonitorInfo*)>("XRRFreeMonitors");
  if (!server || !root || !get || !free) return false;
  int count = 0;
  XRRMonitorInfo* info = get(server, root(server), True, &count);
  if (!info) return false;
  monitors.clear();
  for (int i = 0; i < count; ++i) {
    if (info[i].width <= 0 || info[i].height <= 0) continue;
    const SDL_Rect monitor{info[i].x, info[i].y, info[i].width, info[i].height};
    if (info[i].primary) {
      monitors.insert(monitors.begin(), monitor);
    } else {
      monitors.push_back(monitor);
    }
  }
  free(info);
  return !monitors.empty();
}

// Asked of the server, not of SDL: SDL's place is the last the window manager sent, which
// may not yet tell of a drag or a maximise.
bool x11::WindowPlace(SDL_Window* window, SDL_Rect& place) {
  X11Window x;
  if (!X11WindowOf(window, x)) return false;
  connection = x.connection;
  auto root = XlibFunction<::Window (*)(::Display*)>("XDefaultRootWindow");
  auto translate = XlibFunction<Bool (*)(::Display*, ::Window, ::Window, int, int, int*, int*, ::Window*)>(
      "XTranslateCoordinates");
  auto geometry = XlibFunction<Status (*)(::Display*, ::Drawable, ::Window*, int*, int*, unsigned*,
                                          unsigned*, unsigned*, unsigned*)>("XGetGeometry");
  if (!root || !translate || !geometry) return false;
  ::Window child = 0, itsRoot = 0;
  int x0 = 0, y0 = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!geometry(x.connection, x.window, &itsRoot, &x0, &y0, &width, &height, &border, &depth)) return false;
  if (!translate(x.connection, x.window, root(x.connection), 0, 0, &place.x, &place.y, &child)) return false;
  place.w = static_cast<int>(width);
  place.h = static_cast<int>(height);
  return true;
}

}  // namespace sdl
