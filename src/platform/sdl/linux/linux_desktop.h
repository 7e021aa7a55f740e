// The Linux desktop's parts of its target table (target.cpp), each in a file of its own.
#pragma once

#include <SDL.h>

#include <string>

#include "target.h"

namespace sdl::linux_desktop {

// The audioDrivers hook (audio_drivers.cpp): the sound servers first, then each driver
// where it has something to reach.
std::string AudioDrivers();
// The showErrorBox and showAskedErrorBox hooks (error_box_process.cpp): the box shown from a
// run of the program of its own, which goes whenever the game goes.
void ShowErrorBox(const std::string& what, SDL_Window* parent);
void ShowAskedErrorBox();
// The videoStarting and videoStarted hooks (compose_tables.cpp): SDL's video started without
// reading the locale's compose tables, and the environment put back.
void SkipComposeTables();
void PutBackComposeTables();
// The game's window on an X server or a Wayland compositor (window_buttons.cpp).
extern const TargetWindow window;

}  // namespace sdl::linux_desktop
