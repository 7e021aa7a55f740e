// Game controllers: each one plugged in, at start or later, plays as the keyboard does
// (pad_controls.h), its buttons taken in with the window's other messages (input.cpp).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>
#include <vector>

#include "pad_controls.h"

namespace sdl {

// The run's game controllers and the mappings that join SDL's: the run's backend holds them
// (backend_state.h), called on the program's thread.
class Controllers {
 public:
  // Called as the first display opens, once: SDL's game controllers come up, with SDL's own
  // mappings and those of SDL_GAMECONTROLLERCONFIG. Controllers already plugged in arrive as
  // SDL's first events.
  void Start();
  // Called after each present: from the first frame on the screen, the mappings of a
  // gamecontrollerdb.txt in the program's folder join SDL's, a few each frame; a controller
  // plugged in already that they map plays once they are all in.
  void Tend();
  // Called for each of SDL's events as it is taken in: true where it was a controller's.
  bool TakeIn(const SDL_Event& event);

 private:
  struct Controller {
    SDL_JoystickID id;
    SDL_GameController* controller;
    PadKeys keys;
  };

  struct Mappings {
    bool started = false;
    std::vector<std::string> lines;  // for this platform, in the file's order
    size_t added = 0;
  };

  Controller* Find(SDL_JoystickID id);
  void Plugged(int deviceIndex);
  void Unplugged(SDL_JoystickID id);
  void PlugInThoseKnown();

  bool started = false;
  std::vector<Controller> controllers;
  Mappings mappings;
};

}  // namespace sdl
