// Bringing the platform up and ending the program.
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
#include "target.h"
#include "window_system.h"

namespace {

sdl::ProgramState& Program() { return sdl::TheBackend().program; }

// SDL says why it cannot tell the program's folder only at times; the system may say more.
std::string WhyNoProgramFolder() {
  if (const char* why = SDL_GetError(); why && *why) return why;
  if (const auto why = sdl::TheTarget().whyNoProgramFolder) return why();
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
  std::optional<std::string>& askedOnce = Program().askedVideo;
  if (!askedOnce) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    askedOnce = hint ? hint : "";
  }
  const std::string& asked = *askedOnce;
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

// Whether the game runs under a cap on its address space (ulimit -v).
bool AddressSpaceCapped() {
  const auto capped = sdl::TheTarget().addressSpaceCapped;
  return capped && capped();
}

// What the system has the environment say to SDL's video only while it starts: told on the
// game's thread, before the video thread starts and after it has ended.
void VideoStarting() {
  if (const auto starting = sdl::TheTarget().videoStarting) starting();
}

void VideoStarted() {
  if (const auto started = sdl::TheTarget().videoStarted) started();
}

// SDL's video comes up on a thread of its own while the game loads its pictures and
// sounds, which call nothing of SDL; the first use of video waits for it. Only where the
// system has threads to spare and the build's window systems may all be started off the
// main thread (X11 and Wayland may).
void StartVideoEarly() {
  if (!sdl::TheTarget().threads || !sdl::VideoMayStartOffMainThread()) return;
  VideoStarting();
  // Under a cap on the address space, video comes up now, on the game's thread, before the
  // loads take their share: the X libraries leave some of their own allocations unchecked,
  // and one of those failing is a crash, where the game's own loads fail with a message.
  if (AddressSpaceCapped()) {
    try {
      BringVideoUp();
    } catch (const std::bad_alloc&) {
      StopOutOfMemory("starting the window system");
    }
    VideoStarted();
    return;
  }
  sdl::ProgramState::EarlyVideo& earlyVideo = Program().earlyVideo;
  try {
    earlyVideo.thread = std::thread([&earlyVideo] {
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
  sdl::ProgramState::EarlyVideo& earlyVideo = Program().earlyVideo;
  if (!earlyVideo.thread.joinable()) return false;
  earlyVideo.thread.join();
  started = earlyVideo.started;
  if (!started) SDL_SetError("%s", earlyVideo.error.c_str());
  return true;
}

bool StartSdl() {
  if (const auto start = sdl::TheTarget().startSdl) return start();
  return SDL_Init(SDL_INIT_EVENTS) == 0;
}

void ShutDown() {
  bool started = false;
  EarlyVideoDone(started);
  CloseDisplay();
  if (sdl::TheBackend().audio->Close()) {
    SDL_Quit();
  } else {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  sdl::DestroyBackend();
}

}  // namespace

namespace sdl {

const std::string& AppTitle() { return Program().appTitle; }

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
    VideoStarted();
    if (Program().earlyVideo.outOfMemory) throw std::bad_alloc();
    return started;
  }
  const bool started = BringVideoUp();
  VideoStarted();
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
  if (const auto start = sdl::TheTarget().processStart) start();
  EnterProgramFolder();
  // The close box only asks the game to close; the game decides when it ends.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The software renderer puts its frames on the window itself, not through a renderer
  // of the graphics driver's.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (const auto before = sdl::TheTarget().beforeSdl) before();
  // The music's decoders, on threads of their own, would slow SDL's start and the window's
  // opening, which the player waits for: they start once the first frame is on the screen
  // (PresentFrame), or when something waits for a track.
  if (sdl::TheTarget().threads) HoldDecoders();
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
  const std::string& appTitle = Program().appTitle = title;
  SDL_Window* window = sdl::TheBackend().display.window;
  if (!window) return;
  SDL_SetWindowTitle(window, appTitle.c_str());
  sdl::IdentifyWindow(window, appTitle);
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
  SDL_Window* parent = sdl::TheBackend().display.window;
  if (sdl::ErrorBoxesShow()) sdl::ShowErrorBox(what, parent);
  ShutDown();
  sdl::LeaveProgram(1);
}
