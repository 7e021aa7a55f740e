// The Windows desktop's parts of its target table (target.cpp), each in a file of its own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "target.h"

namespace sdl::windows_desktop {

// The beforeSdl hook (window_buttons.cpp): the program's own main, the monitor's own pixels,
// the icon, and the window class the game finds its windows by.
void BeforeSdl();
// The game's window on the Windows desktop (window_buttons.cpp).
extern const TargetWindow window;
// The showErrorBox hook (error_advice.cpp): SDL's box, with what the player can do about
// the error.
void ShowErrorBox(const std::string& what, SDL_Window* parent);
// The clock's hooks (waitable_timer.cpp): the performance counter, and the sleep to a
// deadline on it.
int64_t Now();
void SleepUntil(int64_t deadline);

}  // namespace sdl::windows_desktop
