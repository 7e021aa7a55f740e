// Everything the SDL backend keeps while the program runs, in one object: made by
// StartPlatform as the platform comes up, destroyed as the program ends (program.cpp), and
// passed from there to what needs each part.
#pragma once

#include "audio.h"
#include "clock.h"
#include "controllers.h"
#include "display.h"
#include "input.h"
#include "program.h"

namespace sdl {

struct Backend {
  // the program: its start, its name and its window's buttons (program.cpp, window.cpp)
  ProgramState program;
  // the display side: the display with its frame list and hand-over, the game's drawing
  // state on it, the input taken in from SDL's events, and the milliseconds the frame
  // schedule, the sound and the game's counter go by
  Display display;
  DrawingState drawing;
  Input input;
  RunClock clock;
  // the sound side: the audio device with the game's mixer and the level it is heard at
  // (audio.cpp, sound_level.cpp), and the game controllers (controllers.cpp)
  AudioHold audio{new Audio};
  Controllers controllers;
};

// Called by StartPlatform first thing: makes the run's backend.
void MakeBackend();
// Called as the program ends, once its display is closed and its sound stopped: destroys
// the run's backend.
void DestroyBackend();
// The run's backend, for platform.h's calls: they are free functions called by the game,
// which hands them nothing to reach it by. Asked only between MakeBackend and
// DestroyBackend.
Backend& TheBackend();
// The run's backend, or null before MakeBackend and after DestroyBackend: for the page's
// calls into the game (web/page.cpp), which its script may make once the run has ended.
Backend* BackendIfAny();

}  // namespace sdl
