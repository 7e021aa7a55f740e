// Where the display is an X server, a connection that breaks (the server ends, the session
// goes) ends the game with its own line rather than Xlib's. Xlib is reached through the copy
// SDL already has loaded; the game does not link it.
#include <SDL.h>
#include <SDL_syswm.h>

#include "display_loss.h"

#if defined(__linux__) && __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

#include <cerrno>
#include <cstring>

namespace {

using DisplayName = char* (*)(Display*);
DisplayName displayName = nullptr;
using EventsQueued = int (*)(Display*, int);
EventsQueued eventsQueued = nullptr;
Display* connection = nullptr;  // SDL's, once a window has told it

int LostConnection(Display* connection) {
  const int reason = errno;
  const char* name = displayName ? displayName(connection) : SDL_getenv("DISPLAY");
  const std::string server = std::string("the X server ") + (name ? name : "");
  if (reason == 0 || reason == EPIPE || reason == ECONNRESET || reason == EAGAIN) {
    sdl::LoseDisplay(server + " closed the connection");
  }
  sdl::LoseDisplay("the connection to " + server + " failed: " + std::strerror(reason));
}

}  // namespace

namespace sdl {

void WatchDisplayConnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
  auto setHandler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  displayName = reinterpret_cast<DisplayName>(dlsym(xlib, "XDisplayString"));
  if (setHandler) setHandler(LostConnection);
  eventsQueued = reinterpret_cast<EventsQueued>(dlsym(xlib, "XEventsQueued"));
}

// One poll of the connection's socket, no request to the server: the events Xlib has read
// and not handed on, or bytes the server has sent. Off X, every call has news.
bool WindowSystemHasNews(SDL_Window* window) {
  if (!eventsQueued) return true;
  if (!connection) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    connection = info.info.x11.display;
  }
  if (eventsQueued(connection, QueuedAlready) > 0) return true;
  pollfd socket{ConnectionNumber(connection), POLLIN, 0};
  return poll(&socket, 1, 0) != 0;
}

}  // namespace sdl

#else

namespace sdl {
void WatchDisplayConnection() {}
bool WindowSystemHasNews(SDL_Window*) { return true; }
}  // namespace sdl

#endif
