// Bringing the platform up and ending the program.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

#include "backend_state.h"
#include "platform.h"
#include "sdl_backend.h"
#include "window_system.h"
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#endif

namespace {

// The game names itself (SetAppTitle) only once its pictures and sounds are loaded: a box
// about one of them carries the game's whole title all the same.
std::string appTitle = "Varnhold: Quendrel";

// A standard stream that whoever started the game left closed is opened on /dev/null: the
// number would otherwise go to the next file or socket opened, and the game's messages into
// it.
void KeepStandardStreamsOpen() {
#if !defined(_WIN32)
  for (int stream = 0; stream <= 2; ++stream) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, which is this one, the lower ones being open.
    const int opened = open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
    if (opened > stream) {
      dup2(opened, stream);
      close(opened);
    }
  }
#endif
}

// Docks and task bars match a window to its entry in the desktop's menu by the window's
// class on an X server and its app id on Wayland, both the desktop entry's id (the name of
// org.varnhold.quendrel.desktop); SDL takes them from these, or else from the program file's
// name. One the player has set stays.
void NameWindowsAfterTheMenuEntry() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  static constexpr char appId[] = "org.varnhold.quendrel";
  if (!std::getenv("SDL_VIDEO_WAYLAND_WMCLASS") && !std::getenv("SDL_VIDEO_X11_WMCLASS")) {
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId, 1);
  }
  setenv("SDL_VIDEO_X11_WMCLASS", appId, 0);
#endif
}

// SDL says why it cannot tell the program's folder only at times: on Linux it reads the link
// /proc/self/exe, which the system cannot give for a path longer than it allows.
std::string WhyNoProgramFolder() {
  if (const char* why = SDL_GetError(); why && *why) return why;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  char first = 0;
  if (readlink("/proc/self/exe", &first, 1) < 0) {
    if (errno == ENAMETOOLONG) {
      return "the path to it is longer than the system allows (" + std::to_string(PATH_MAX) + " bytes)";
    }
    return std::strerror(errno);
  }
#endif
  return "the system does not tell where the program is";
}

void EnterProgramFolder() {
  SDL_ClearError();
  char* base = SDL_GetBasePath();
  if (!base) StopWithError("cannot find the program's folder: " + WhyNoProgramFolder());
  std::string folder = base;
  SDL_free(base);
  // SDL names the folder in UTF-8, which is not how Windows' narrow calls read names.
  std::error_code error;
  std::filesystem::current_path(std::filesystem::path(std::u8string(folder.begin(), folder.end())), error);
  if (error) StopWithError("cannot enter the program's folder " + folder + ": " + error.message());
}

bool Invisible(const char* driver) {
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// Where no window system answers, SDL falls back on a display that no one sees, and the
// game would run on unseen; that display is taken only when asked for by name.
bool BringVideoUp() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // What the player asked for, before the game narrows SDL's search below.
  static const std::string asked = [] {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return std::string(hint ? hint : "");
  }();
  sdl::PrepareVideo(asked);
  // Where a window system was there to be asked, why it could not be reached says more than
  // SDL's words.
  std::string why;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (sdl::WhyNoWindowSystem(why)) SDL_SetError("%s", why.c_str());
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (Invisible(driver) && !SDL_strcasestr(asked.c_str(), driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* x = SDL_getenv("DISPLAY");
    if (sdl::WhyNoWindowSystem(why)) {
      SDL_SetError("%s", why.c_str());
    } else {
      SDL_SetError("no window system to show it on (DISPLAY is %s%s%s)", x ? "\"" : "not set",
                   x ? x : "", x ? "\"" : "");
    }
    return false;
  }
  sdl::WatchDisplayConnection();
  sdl::TellStep("video up");
  return true;
}

// SDL's video comes up on a thread of its own while the game loads its pictures and
// sounds, which call nothing of SDL; the first use of video waits for it. Only where the
// build's window systems may all be started off the main thread (X11 and Wayland may).
struct EarlyVideo {
  std::thread thread;
  bool started = false;
  bool outOfMemory = false;
  std::string error;
};
EarlyVideo earlyVideo;

// Whether the game runs under a cap on its address space (ulimit -v).
bool AddressSpaceCapped() {
#if !defined(_WIN32)
  rlimit limit{};
  return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
#else
  return false;
#endif
}

// As SDL's video starts, Xlib reads the compose tables of the player's locale for SDL's
// input method (some 6000 lines for UTF-8, over half of SDL's start here), so that dead keys
// and the compose key put letters together in typed text. The game reads keys, and of typed
// text only whether a letter was typed, never which composed letter: while video starts, the
// table is an empty one, unless the player named one of their own (XCOMPOSEFILE), and the
// environment is put back once video is up. Set and put back on the game's thread, before
// the video thread starts and after it has ended.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
bool composeTablesSkipped = false;

void SkipComposeTables() {
  if (!composeTablesSkipped && !SDL_getenv("XCOMPOSEFILE")) {
    composeTablesSkipped = setenv("XCOMPOSEFILE", "/dev/null", 1) == 0;
  }
}

void PutBackComposeTables() {
  if (composeTablesSkipped) unsetenv("XCOMPOSEFILE");
  composeTablesSkipped = false;
}
#else
void SkipComposeTables() {}
void PutBackComposeTables() {}
#endif

void StartVideoEarly() {
  if (!sdl::VideoMayStartOffMainThread()) return;
  SkipComposeTables();
  // Under a cap on the address space, video comes up now, on the game's thread, before the
  // loads take their share: the X libraries leave some of their own allocations unchecked,
  // and one of those failing is a crash, where the game's own loads fail with a message.
  if (AddressSpaceCapped()) {
    try {
      BringVideoUp();
    } catch (const std::bad_alloc&) {
      StopOutOfMemory("starting the window system");
    }
    PutBackComposeTables();
    return;
  }
  try {
    earlyVideo.thread = std::thread([] {
      try {
        earlyVideo.started = BringVideoUp();
        if (!earlyVideo.started) earlyVideo.error = SDL_GetError();
      } catch (const std::bad_alloc&) {
        // Told on the game's own thread, where the first use of video waits (StartVideo).
        earlyVideo.outOfMemory = true;
      }
      // SDL keeps an error buffer and such for every thread that calls it, and frees them
      // itself only for its own threads.
      SDL_TLSCleanup();
    });
  } catch (const std::system_error&) {
    // No thread to be had: video comes up when it is first used.
  }
}

// Whether video was brought up early and how that went (SDL's error then says why not).
bool EarlyVideoDone(bool& started) {
  if (!earlyVideo.thread.joinable()) return false;
  earlyVideo.thread.join();
  started = earlyVideo.started;
  if (!started) SDL_SetError("%s", earlyVideo.error.c_str());
  return true;
}

// SDL connects to the session bus as it starts. With none to be found (no address given,
// no bus at its usual place), libdbus would run dbus-launch to start one for the X display,
// a fork and a wait at every start, for a bus the game has no use for: SDL is told that
// there is none while it starts, and the environment is put back afterwards.
bool StartSdl() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  bool noBus = !SDL_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (const char* runtime = SDL_getenv("XDG_RUNTIME_DIR"); noBus && runtime && *runtime) {
    struct stat bus {};
    noBus = stat((std::string(runtime) + "/bus").c_str(), &bus) != 0 || !S_ISSOCK(bus.st_mode);
  }
  if (noBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  const bool started = SDL_Init(SDL_INIT_EVENTS) == 0;
  if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
  return started;
#else
  return SDL_Init(SDL_INIT_EVENTS) == 0;
#endif
}

void ShutDown() {
  bool started = false;
  EarlyVideoDone(started);
  CloseDisplay();
  if (sdl::CloseAudio()) {
    SDL_Quit();
  } else {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  sdl::DestroyBackend();
}

}  // namespace

namespace sdl {

const std::string& AppTitle() { return appTitle; }

// Asked while the game stops, which has its message to give whatever memory is left.
bool VideoSeen() {
  try {
    return StartVideo() && !Invisible(SDL_GetCurrentVideoDriver());
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool StartVideo() {
  if (bool started = false; EarlyVideoDone(started)) {
    PutBackComposeTables();
    if (earlyVideo.outOfMemory) throw std::bad_alloc();
    return started;
  }
  const bool started = BringVideoUp();
  PutBackComposeTables();
  return started;
}

void LoseDisplay(const std::string& why) { LoseDisplay(why.c_str()); }

void LoseDisplay(const char* why) {
  std::fprintf(stderr, "quendrel: lost the display: %s\n", why);
  std::fflush(stderr);
  std::_Exit(1);
}

void EndWithLine(const char* line) {
  std::fputs(line, stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace sdl


void StartPlatform(int, char**) {
  sdl::MakeBackend();
  sdl::ShowAskedErrorBox();
  KeepStandardStreamsOpen();
#if defined(SIGPIPE)
  // A reader of standard error that has gone away costs the game its messages, not its
  // exit status.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  EnterProgramFolder();
  // The close box only asks the game to close; the game decides when it ends.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The software renderer puts its frames on the window itself, not through a renderer
  // of the graphics driver's.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  NameWindowsAfterTheMenuEntry();
  sdl::PrepareWindowSystem();
#if !defined(__EMSCRIPTEN__)
  // The music's decoders would slow SDL's start and the window's opening, which the player
  // waits for: they start once the first frame is on the screen (PresentFrame), or when
  // something waits for a track.
  HoldDecoders();
#endif
  if (!StartSdl()) {
    StopWithError(std::string("cannot start SDL: ") + SDL_GetError());
  }
  sdl::TellStep("SDL started");
  StartVideoEarly();
}

std::string ProgramFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string folder = base;
  SDL_free(base);
  return folder;
}

void SetAppTitle(const std::string& title) {
  appTitle = title;
  if (!sdl::display.window) return;
  SDL_SetWindowTitle(sdl::display.window, appTitle.c_str());
  sdl::IdentifyWindow(sdl::display.window, appTitle);
}

// The SDL renderer is the only driver, and no display flag changes what it does.
void SelectDrawingDriver(int) {}

void EndProgram(int status) {
  ShutDown();
  sdl::LeaveProgram(status);
}

void StopWithError(const std::string& what) {
  std::fprintf(stderr, "quendrel: %s\n", what.c_str());
  std::fflush(stderr);
  SDL_Window* parent = sdl::display.window;
  if (sdl::ErrorBoxesShow()) sdl::ShowErrorBox(what, parent);
  ShutDown();
  sdl::LeaveProgram(1);
}
