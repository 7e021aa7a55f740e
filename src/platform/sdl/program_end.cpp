// How the program ends on a desktop: the error shown in a message box where someone can see
// one, and the process's exit.
#include <cstdlib>

#include "sdl_backend.h"

namespace sdl {

// A message box waits until someone presses its button (Return does, as the end-to-end
// tests do). SDL's dummy and offscreen video drivers have no one to show it to, and
// without a window system there is no box at all: the line on standard error is then the
// whole report.
bool ErrorBoxesShow() { return VideoSeen(); }

void LeaveProgram(int status) { std::exit(status); }

}  // namespace sdl
