// The display going away under the game (program.cpp). Apart from the rest so that a file
// holding a window system's own headers can include it.
#pragma once

#include <string>

namespace sdl {

// Called wherever the backend finds the display gone: by PumpWindowSystem as SDL takes in
// events, and by a window system's watch of its connection (x11/connection.cpp, inside
// Xlib's handler of a broken connection). One line "quendrel: lost the display: WHY" on
// standard error and exit status 1, touching nothing of the display on the way out.
[[noreturn]] void LoseDisplay(const std::string& why);
[[noreturn]] void LoseDisplay(const char* why);
// Called where even the line's making may not allocate (the X connection's handler after
// memory ran out): the line as it stands (its "quendrel: " and its newline in it) on
// standard error and exit status 1, allocating nothing.
[[noreturn]] void EndWithLine(const char* line);

}  // namespace sdl
