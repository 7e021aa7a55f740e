// The program's start (program.cpp) and end, and its error box (program_end.cpp), each as
// the build's target does them (target.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace sdl {

// What the program's start keeps for the run, in the run's backend (backend_state.h).
struct ProgramState {
  // The game names itself (SetAppTitle) only once its pictures and sounds are loaded: a box
  // about one of them carries the game's whole title all the same.
  std::string appTitle = "Varnhold: Quendrel";
  // The video drivers the player asked for (SDL_VIDEODRIVER, or nothing), read once, before
  // the game narrows SDL's search.
  std::optional<std::string> askedVideo;
  // SDL's video brought up on a thread of its own while the game loads (program.cpp's
  // StartVideoEarly), and how that went.
  struct EarlyVideo {
    std::thread thread;
    bool started = false;
    bool outOfMemory = false;
    std::string error;
  } earlyVideo;
  // The window whose buttons the game changed since the last frame was presented, where
  // they go on only then (linux/window_buttons.cpp); 0 for none.
  std::uintptr_t restyled = 0;
  // When the window system's queue was last looked at, where a look costs the system (on
  // Windows, windows/system.cpp); 0 before the first.
  int64_t queueLookedAt = 0;
};

// The window's caption, as the game set it (SetAppTitle): read as each window is made and
// named, and by the error boxes for their title.
const std::string& AppTitle();
// Called by OpenDisplay and by an error box: brings SDL's video up on a display someone can
// see, once; false (SDL's error says why) when there is none. Memory that ran out on the way
// is std::bad_alloc, here as on the thread that brought video up early.
bool StartVideo();
// Called by ErrorBoxesShow as an error stops the game: whether SDL's video is up on a
// display someone can see (not SDL's dummy or offscreen driver), brought up now where it
// was not.
bool VideoSeen();
// Called by StopWithError: whether the error is shown in a message box too, beside its line
// on standard error.
bool ErrorBoxesShow();
// Called by EndProgram and StopWithError, last: the program's end, with its exit status.
[[noreturn]] void LeaveProgram(int status);
// Called by StopWithError where ErrorBoxesShow: the error message box, until the player
// closes it or the game is asked to end.
void ShowErrorBox(const std::string& what, SDL_Window* parent);
// Called by StartPlatform first: where this run of the program was started by another to show
// that one's error box (the target's showAskedErrorBox), shows it and ends the run;
// otherwise returns.
void ShowAskedErrorBox();

}  // namespace sdl
