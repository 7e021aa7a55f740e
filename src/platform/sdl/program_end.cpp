// How the program ends: the error shown in a message box where someone can see one, and the
// process's exit, each as the build's target does them (target.h).
#include <cstdlib>

#include "sdl_backend.h"
#include "target.h"

namespace sdl {

// A message box waits until someone presses its button (Return does, as the end-to-end
// tests do). SDL's dummy and offscreen video drivers have no one to show it to, and
// without a window system there is no box at all: the line on standard error is then the
// whole report.
bool ErrorBoxesShow() { return TheTarget().errorBoxes && VideoSeen(); }

void ShowErrorBox(const std::string& what, SDL_Window* parent) {
  if (const auto show = TheTarget().showErrorBox) return show(what, parent);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, AppTitle().c_str(), what.c_str(), parent);
}

void ShowAskedErrorBox() {
  if (const auto show = TheTarget().showAskedErrorBox) show();
}

void LeaveProgram(int status) {
  if (const auto leave = TheTarget().leave) leave(status);
  std::exit(status);
}

}  // namespace sdl
