// Game controllers: each one plugged in, at start or later, plays as the keyboard does
// (pad_controls.h), its buttons taken in with the window's other messages (input.cpp).
#pragma once

#include <SDL.h>

namespace sdl {

// Called as the first display opens, once: SDL's game controllers come up, with the
// mappings of a gamecontrollerdb.txt in the program's folder beside SDL's own and those of
// SDL_GAMECONTROLLERCONFIG. Controllers already plugged in arrive as SDL's first events.
void StartControllers();
// Called for each of SDL's events as it is taken in: true where it was a controller's.
bool TakeInControllerEvent(const SDL_Event& event);

}  // namespace sdl
