// How the program ends in a web page: no message box waits for anyone there, the page shows
// the error line itself; and the page is told the exit status.
#include "page.h"
#include "sdl_backend.h"

namespace sdl {

bool ErrorBoxesShow() { return false; }

void LeaveProgram(int status) { page::Leave(status); }

}  // namespace sdl
