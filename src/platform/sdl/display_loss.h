// The display going away under the game (program.cpp). Apart from the rest so that a file
// holding a window system's own headers can include it.
#pragma once

#include <string>

namespace sdl {

// The display went away: one line "quendrel: lost the display: WHY" on standard error and
// exit status 1, touching nothing of the display on the way out.
[[noreturn]] void LoseDisplay(const std::string& why);
[[noreturn]] void LoseDisplay(const char* why);
// The line as it stands (its "quendrel: " and its newline in it) on standard error and exit
// status 1, allocating nothing.
[[noreturn]] void EndWithLine(const char* line);

}  // namespace sdl
