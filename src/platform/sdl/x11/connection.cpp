// Where the display is an X server, a connection that breaks (the server ends, the session
// goes) ends the game with its own line rather than Xlib's. Xlib is reached through the copy
// SDL already has loaded; the game does not link it.
#include <SDL.h>

#include "display_loss.h"
#include "x11_window.h"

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

void* XlibSymbol(const char* name) {
  // Asked for once SDL's X11 driver is up, which has loaded it.
  static void* const xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  return xlib ? dlsym(xlib, name) : nullptr;
}

bool X11WindowOf(SDL_Window* window, X11Window& out) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  out.connection = info.info.x11.display;
  out.window = info.info.x11.window;
  return true;
}

void x11::WatchConnection() {
  using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
  auto setHandler = XlibFunction<SetHandler>("XSetIOErrorHandler");
  displayName = XlibFunction<DisplayName>("XDisplayString");
  if (setHandler) setHandler(LostConnection);
  eventsQueued = XlibFunction<EventsQueued>("XEventsQueued");
}

namespace {

// One poll of the connection's socket, no request to the server: the events Xlib has read
// and not handed on, or bytes the server sends within `waitMs`. Before SDL's connection is
// known, every call has news, after the wait.
bool NewsWithin(SDL_Window* window, int waitMs) {
  if (X11Window x; eventsQueued && !connection && X11WindowOf(window, x)) connection = x.connection;
  if (!eventsQueued || !connection) {
    if (waitMs > 0) SDL_Delay(static_cast<Uint32>(waitMs));
    return true;
  }
  if (eventsQueued(connection, QueuedAlready) > 0) return true;
  pollfd socket{ConnectionNumber(connection), POLLIN, 0};
  return poll(&socket, 1, waitMs) != 0;
}

}  // namespace

bool x11::HasNews(SDL_Window* window) { return NewsWithin(window, 0); }

void x11::AwaitNews(SDL_Window* window, int waitMs) { NewsWithin(window, waitMs); }

}  // namespace sdl
