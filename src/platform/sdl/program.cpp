// Bringing the platform up and ending the program.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "sdl_backend.h"

namespace {

std::string appTitle = "Quendrel";

void EnterProgramFolder() {
  char* base = SDL_GetBasePath();
  if (!base) StopWithError(std::string("cannot find the program's folder: ") + SDL_GetError());
  std::string folder = base;
  SDL_free(base);
  if (chdir(folder.c_str()) != 0) {
    StopWithError("cannot enter the program's folder " + folder + ": " + std::strerror(errno));
  }
}

bool Invisible(const char* driver) {
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// A message box waits until someone presses its button (Return does, as the end-to-end
// tests do). SDL's dummy and offscreen video drivers have no one to show it to, and
// without a window system there is no box at all: the line on standard error is then the
// whole report.
bool MessageBoxCanShow() {
  return sdl::StartVideo() && !Invisible(SDL_GetCurrentVideoDriver());
}

void ShutDown() {
  CloseDisplay();
  if (sdl::CloseAudio()) {
    SDL_Quit();
  } else {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

}  // namespace

namespace sdl {

const std::string& AppTitle() { return appTitle; }

// Where no window system answers, SDL falls back on a display that no one sees, and the
// game would run on unseen; that display is taken only when asked for by name.
bool StartVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // What the player asked for, before the game narrows SDL's search below.
  static const std::string asked = [] {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return std::string(hint ? hint : "");
  }();
  // Without a session folder the Wayland client library can find no compositor, and says
  // so on standard error each time SDL looks: SDL looks only for the others then.
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (asked.empty() && !SDL_getenv("XDG_RUNTIME_DIR") && !(wayland && wayland[0] == '/')) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM,offscreen,dummy");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (Invisible(driver) && !SDL_strcasestr(asked.c_str(), driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* x = SDL_getenv("DISPLAY");
    SDL_SetError("no window system to show it on (DISPLAY is %s%s%s)", x ? "\"" : "not set",
                 x ? x : "", x ? "\"" : "");
    return false;
  }
  return true;
}

}  // namespace sdl


void StartPlatform(int, char**) {
  EnterProgramFolder();
  // The close box only asks the game to close; the game decides when it ends.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The software renderer puts its frames on the window itself, not through a renderer
  // of the graphics driver's.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    StopWithError(std::string("cannot start SDL: ") + SDL_GetError());
  }
}

void SetAppTitle(const std::string& title) {
  appTitle = title;
  if (sdl::display.window) SDL_SetWindowTitle(sdl::display.window, appTitle.c_str());
}

// The SDL renderer is the only driver, and no display flag changes what it does.
void SelectDrawingDriver(int) {}

void EndProgram(int status) {
  ShutDown();
  std::exit(status);
}

void StopWithError(const std::string& what) {
  std::fprintf(stderr, "quendrel: %s\n", what.c_str());
  std::fflush(stderr);
  SDL_Window* parent = sdl::display.window;
  if (MessageBoxCanShow()) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, appTitle.c_str(), what.c_str(), parent);
  }
  ShutDown();
  std::exit(1);
}
