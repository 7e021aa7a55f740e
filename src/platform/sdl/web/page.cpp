// Between the game and the page: the fullscreen button and the browser's own Esc, the sound
// off or on and the hidden tab, the end of the program, and the frames driven by the page's
// animation callback.
#include "page.h"

#include <emscripten.h>

#include <string>

#include "frame_gate.h"
#include "backend_state.h"
#include "page_frames.h"
#include "platform.h"
#include "sdl_backend.h"
#include "sound.h"
#include "sound_level.h"

namespace {

// Stay at file level: the page calls back the exported functions below and the frames
// (Animate) with nothing to pass, and the frames go on after RunFramesInPage's stack is gone.
bool maximiseAsked = false;
bool (*runFrame)() = nullptr;
FrameGate gate(60);
int framesRun = 0;

// Told to the page, where a script of its own may be listening (index.html).
EM_JS(void, TellPageDisplay, (int fullscreen), {
  if (Module["quendrelDisplay"]) Module["quendrelDisplay"](fullscreen);
});
EM_JS(void, TellPageSound, (int off), {
  if (Module["quendrelMuted"]) Module["quendrelMuted"](off);
});
EM_JS(void, TellPageFrame, (int frames), {
  if (Module["quendrelFrame"]) Module["quendrelFrame"](frames);
});

void PressEsc(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = sdl::TheBackend().display.windowId;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  event.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&event);
}

// What a frame leaves of its time to the music's decoding: the page's frames come every
// 16.7 ms and the game's take one or two.
constexpr double decodeMs = 6.0;

void Animate() {
  if (AppSuspended()) return;
  if (!gate.Due(emscripten_get_now())) return;
  if (!runFrame()) EndProgram(0);
  TellPageFrame(++framesRun);
  DecodeBetweenFrames(decodeMs);
}

}  // namespace

// The page's fullscreen button stands for the window's maximise box.
extern "C" EMSCRIPTEN_KEEPALIVE void quendrel_maximise() { maximiseAsked = true; }

// The browser keeps Esc for itself in fullscreen and leaves fullscreen on it: to the game
// that is the Esc that returns to the window, a press taken in as any other.
extern "C" EMSCRIPTEN_KEEPALIVE void quendrel_fullscreen_left() {
  maximiseAsked = false;
  const sdl::Display& display = sdl::TheBackend().display;
  if (!display.window || !display.fullscreen) return;
  PressEsc(SDL_KEYDOWN);
  PressEsc(SDL_KEYUP);
}

// While the page waits for the player's gesture: a picture or sound read once and let go,
// so that the browser has made ready the code that reads it (a browser compiles the game's
// code as it first runs) before the gesture starts the game, which reads it again.
extern "C" EMSCRIPTEN_KEEPALIVE void quendrel_read_ahead(const char* path) {
  const std::string name = path;
  if (name.ends_with(".png")) {
    LoadPicture(name, 0);
  } else {
    LoadSound(name, 0);
  }
}

// A track the page fetches behind the title, which the game loads as silence until it comes.
extern "C" EMSCRIPTEN_KEEPALIVE void quendrel_track_coming(const char* path) { TrackComing(path); }

// A file the page could not load while the game ran: the game stops where it stands, under
// the page's message, until the player reloads.
extern "C" EMSCRIPTEN_KEEPALIVE void quendrel_halt() { emscripten_pause_main_loop(); }

// The page's sound button, and the choice it kept from an earlier visit, told just after the
// game's start, which may have ended the run already: there is then no sound to set.
extern "C" EMSCRIPTEN_KEEPALIVE void quendrel_set_muted(int off) {
  if (sdl::Backend* backend = sdl::BackendIfAny()) backend->audio->level.SetOff(off != 0);
}

// The tab went to the background (1) or came back (0).
extern "C" EMSCRIPTEN_KEEPALIVE void quendrel_set_hidden(int hidden) {
  if (sdl::Backend* backend = sdl::BackendIfAny()) backend->audio->level.SetHidden(hidden != 0);
}

namespace sdl::page {

void DisplayOpened(bool fullscreen) {
  maximiseAsked = false;
  // The M key told to the page, which shows the choice and keeps it for the next visit.
  TheBackend().audio->level.WhenSwitched([](bool off) { TellPageSound(off ? 1 : 0); });
  TellPageDisplay(fullscreen ? 1 : 0);
}

bool Maximised() { return maximiseAsked; }

void Leave(int status) {
  emscripten_cancel_main_loop();
  emscripten_force_exit(status);
  __builtin_unreachable();
}

}  // namespace sdl::page

void RunFramesInPage(bool (*frame)()) {
  runFrame = frame;
  // The page's refreshes pace the frames; a present never waits.
  sdl::PaceFrames(false);
  emscripten_set_main_loop(Animate, 0, 1);
  __builtin_unreachable();
}
