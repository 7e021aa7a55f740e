// The display going away under the game. Apart from sdl_backend.h so that a file holding a
// window system's own headers can include it.
#pragma once

#include <string>

struct SDL_Window;

namespace sdl {

// The display went away: one line "quendrel: lost the display: WHY" on standard error and
// exit status 1, touching nothing of the display on the way out.
[[noreturn]] void LoseDisplay(const std::string& why);
// window_system.cpp: where the window system watches its connection (an X server), one
// that breaks ends the game by LoseDisplay. Called once SDL's video is up.
void WatchDisplayConnection();
// Whether the window system may have sent something since SDL last took its events in: on
// an X server, whether its connection has anything to read; true anywhere else.
bool WindowSystemHasNews(SDL_Window* window);
// Waits until the window system sends something or `waitMs` have passed (the whole wait
// anywhere but on an X server).
void AwaitWindowSystem(SDL_Window* window, int waitMs);

}  // namespace sdl
