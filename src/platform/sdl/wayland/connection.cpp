// A Wayland compositor as the game's window system: SDL's "wayland" video driver, looked
// for only where a compositor can be found, and whether the compositor has closed its end of
// the game's connection. Apart from the rest of
// the backend: SDL's window-system header brings Xlib's names along.
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "window_system.h"

namespace sdl {

namespace {

using GetError = int (*)(struct wl_display*);

// The one connection of the run, found with the first window SDL opens on Wayland.
struct Connection {
  struct wl_display* display = nullptr;
  GetError getError = nullptr;
};
Connection connection;

bool Find(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::strcmp(driver, "wayland") != 0) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  // SDL loads the Wayland client library itself: the game asks SDL's copy of it, which
  // stays loaded for the run.
  void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return false;
  auto getError = reinterpret_cast<GetError>(dlsym(library, "wl_display_get_error"));
  if (!getError) return false;
  connection = Connection{info.info.wl.display, getError};
  return true;
}

// The compositor closing the connection reaches SDL as a quit request, the same as SIGINT
// or SIGTERM, or with window decorations drawn by libdecor not at all (SDL then goes on
// dispatching a dead connection): only the connection's own error tells.
bool ConnectionLost(SDL_Window* window, std::string& why) {
  if (!connection.display && !Find(window)) return false;
  const int error = connection.getError(connection.display);
  if (error == 0) return false;
  why = std::string("the Wayland compositor closed the connection (") + std::strerror(error) + ")";
  return true;
}

// Without a session folder the Wayland client library can find no compositor, and says so
// on standard error each time SDL looks: SDL looks only for the other window systems then.
void LookElsewhereWithoutSession(const std::string& asked) {
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!asked.empty() || SDL_getenv("XDG_RUNTIME_DIR") || (wayland && wayland[0] == '/')) return;
  std::string others;
  for (int i = 0, n = SDL_GetNumVideoDrivers(); i < n; ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (!driver || std::strcmp(driver, "wayland") == 0) continue;
    if (!others.empty()) others += ',';
    others += driver;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
}

// A Wayland client cannot move the pointer. SDL 2.26 fakes a move of a hidden pointer (the
// game centres it in fullscreen) with a pointer lock, counts the lock as made even where it
// could not make one (under mutter), and at the pointer's next showing, at the quit if not
// before, lets go of the lock it never had: a crash. The pointer stays where it is instead.
void BeforeVideo(const std::string& asked) {
  LookElsewhereWithoutSession(asked);
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
}

}  // namespace

extern const WindowSystem waylandSystem;
const WindowSystem waylandSystem{
    .driver = "wayland",
    .beforeVideo = BeforeVideo,
    .startsOffMainThread = true,
    .connectionLost = ConnectionLost,
    // SDL's Wayland driver has no pixels of its own for a window.
    .pixelsThroughRenderer = true,
    // With libdecor's decorations, SDL 2.26 goes on calling into the decorations of a
    // window it has destroyed or remade, and crashes the game.
    .keepsOneWindow = true,
};

}  // namespace sdl
