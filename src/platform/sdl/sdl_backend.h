// What the files of the SDL backend share, a header for each concern: the open display and
// its frames, the window messages, the sound, the window and its system, the program's start
// and end, the clock, and the system the build is for.
#pragma once

#include "audio.h"
#include "backend_state.h"
#include "clock.h"
#include "controllers.h"
#include "display.h"
#include "display_loss.h"
#include "input.h"
#include "program.h"
#include "target.h"
#include "window.h"
#include "window_system.h"
