// As SDL's video starts, Xlib reads the compose tables of the player's locale for SDL's input
// method (some 6000 lines for UTF-8, over half of SDL's start), so that dead keys and the
// compose key put letters together in typed text. The game reads keys, and of typed text only
// whether a letter was typed, never which composed letter: while video starts the table is an
// empty one, unless the player named one of their own (XCOMPOSEFILE), and the environment is
// put back once video is up.
#include <cstdlib>

#include "linux_desktop.h"

namespace sdl::linux_desktop {

namespace {

// The environment is the process's: whether the game set XCOMPOSEFILE, to take it out again.
bool composeTablesSkipped = false;

}  // namespace

void SkipComposeTables() {
  if (!composeTablesSkipped && !SDL_getenv("XCOMPOSEFILE")) {
    composeTablesSkipped = setenv("XCOMPOSEFILE", "/dev/null", 1) == 0;
  }
}

void PutBackComposeTables() {
  if (composeTablesSkipped) unsetenv("XCOMPOSEFILE");
  composeTablesSkipped = false;
}

}  // namespace sdl::linux_desktop
