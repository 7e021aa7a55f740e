// Game controllers: each one plugged in, at start or later, plays as the keyboard does
// (pad_controls.h), its buttons taken in with the window's other messages (input.cpp).
#pragma once

#include <SDL.h>

namespace sdl {

// Called as the first display opens, once: SDL's game controllers come up, with SDL's own
// mappings and those of SDL_GAMECONTROLLERCONFIG. Controllers already plugged in arrive as
// SDL's first events.
void StartControllers();
// Called after each present: from the first frame on the screen, the mappings of a
// gamecontrollerdb.txt in the program's folder join SDL's, a few each frame; a controller
// plugged in already that they map plays once they are all in.
void TendControllers();
// Called for each of SDL's events as it is taken in: true where it was a controller's.
bool TakeInControllerEvent(const SDL_Event& event);

}  // namespace sdl
