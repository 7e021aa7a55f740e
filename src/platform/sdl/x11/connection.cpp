// Where the display is an X server, a connection that breaks (the server ends, the session
// goes) ends the game with its own line rather than Xlib's. Xlib is reached through the copy
// SDL already has loaded; the game does not link it.
#include <SDL.h>

#include "display_loss.h"
#include "x11_window.h"

#include <dlfcn.h>
#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using DisplayName = char* (*)(Display*);
DisplayName displayName = nullptr;
using EventsQueued = int (*)(Display*, int);
EventsQueued eventsQueued = nullptr;
Display* connection = nullptr;  // SDL's, once a window has told it

// Called by Xlib on whichever thread found the connection broken, perhaps for want of the
// very memory a message would take: the line is put together on the stack.
int LostConnection(Display* connection) {
  const int reason = errno;
  const char* name = displayName ? displayName(connection) : SDL_getenv("DISPLAY");
  if (!name) name = "";
  char line[512];
  if (reason == ENOMEM) {
    std::snprintf(line, sizeof line, "quendrel: out of memory while talking to the X server %s\n", name);
    sdl::EndWithLine(line);
  }
  if (reason == 0 || reason == EPIPE || reason == ECONNRESET || reason == EAGAIN) {
    std::snprintf(line, sizeof line, "the X server %s closed the connection", name);
  } else {
    std::snprintf(line, sizeof line, "the connection to the X server %s failed: %s", name, std::strerror(reason));
  }
  sdl::LoseDisplay(line);
}

void WatchConnections() {
  using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
  auto setHandler = sdl::XlibFunction<SetHandler>("XSetIOErrorHandler");
  displayName = sdl::XlibFunction<DisplayName>("XDisplayString");
  if (setHandler) setHandler(LostConnection);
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

// Xlib's own handler of a broken connection prints its lines and calls exit() on the thread
// it runs on, which may be the one bringing SDL's video up while the game loads: the
// program's end would then run under the game's feet. The game's handler is there before
// SDL first connects, in the copy of Xlib that SDL then takes up.
void x11::BeforeVideo(const std::string& asked) {
  const char* display = SDL_getenv("DISPLAY");
  if (!display || !*display || (!asked.empty() && !SDL_strcasestr(asked.c_str(), "x11"))) return;
  if (!dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL)) return;
  WatchConnections();
}

void x11::WatchConnection() {
  WatchConnections();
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
