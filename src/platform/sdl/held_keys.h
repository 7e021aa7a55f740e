// Keys that were already down when the game's window got the focus. The window system sends
// no press for a key that went down elsewhere, but may repeat it to the window that now has
// the focus, and SDL then takes the first repeat for a press: an Esc held as the game starts
// would end it before its title showed. Such a key counts from its next press.
#pragma once

#include <SDL.h>

#include <bitset>

namespace sdl {

// A part of the run's input (input.h), on the program's thread only: SDL's watch of the
// events holds its address from the first display's opening to SDL's end or its own.
class HeldKeys {
 public:
  HeldKeys() = default;
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;
  ~HeldKeys();

  // Called as each display opens: from then on, a key-down that repeats a key held since
  // before the window got the focus reaches the game as a repeat, until that key comes up.
  void Watch();
  // Called as each frame takes in its events, before SDL reads what the window system has
  // sent: a marked key that the window system has up now counts from its next press. Its
  // release may never reach the game: SDL lets go of every key as the window that had the
  // focus is destroyed (a switch to fullscreen while the key is held), then drops the key's
  // real release as that of a key already up, and the mark would stay for good.
  void ForgetLetGo(SDL_Window* window);

 private:
  static int OnEvent(void* keys, SDL_Event* event);

  // Touched only on the thread that takes in the events (the game's): by the watch, which
  // SDL calls as it queues each of them, in the window system's order, before the game
  // takes any of them in, and as a frame's first look begins.
  std::bitset<SDL_NUM_SCANCODES> heldAtFocus_;
  bool watching_ = false;
};

}  // namespace sdl
