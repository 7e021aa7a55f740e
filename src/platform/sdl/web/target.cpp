// A web page as the game's target: the page is its one window system too (system.cpp).
#include "page.h"
#include "target.h"

namespace sdl {

// A page has no threads to spare, no folder beside it, and no message box waiting for
// anyone: the page shows the error line itself, and is told the exit status.
extern const Target webTarget;
const Target webTarget{
    .threads = false,
    .filesBesideProgram = false,
    .errorBoxes = false,
    .leave = page::Leave,
    .window = &page::window,
};

}  // namespace sdl
