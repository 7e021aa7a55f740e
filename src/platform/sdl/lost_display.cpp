// The window system going away under the running game: one line on standard error and
// exit status 1, never the quiet end of a close request.
#include <cstdio>

#include "platform.h"
#include "sdl_backend.h"

namespace sdl {

std::string LostDisplayMessage(const std::string& why) { return "lost the display: " + why; }

void StopOnLostDisplay(const std::string& why) {
  std::fprintf(stderr, "quendrel: %s\n", LostDisplayMessage(why).c_str());
  std::fflush(stderr);
  // No message box: there is no display left to show it on.
  EndProgram(1);
}

}  // namespace sdl
