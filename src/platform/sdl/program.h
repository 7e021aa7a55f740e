// The program's start and end (program.cpp, program_end.cpp or web/program_end.cpp) and
// its error box (error_box.cpp).
#pragma once

#include <SDL.h>

#include <string>

namespace sdl {

// The window's caption, as the game set it (SetAppTitle): read as each window is made and
// named, and by the error boxes for their title.
const std::string& AppTitle();
// Called by OpenDisplay and by an error box: brings SDL's video up on a display someone can
// see, once; false (SDL's error says why) when there is none. Memory that ran out on the way
// is std::bad_alloc, here as on the thread that brought video up early.
bool StartVideo();
// Called by ErrorBoxesShow as an error stops the game: whether SDL's video is up on a
// display someone can see (not SDL's dummy or offscreen driver), brought up now where it
// was not.
bool VideoSeen();
// Called by StopWithError: whether the error is shown in a message box too, beside its line
// on standard error.
bool ErrorBoxesShow();
// Called by EndProgram and StopWithError, last: the program's end, with its exit status.
[[noreturn]] void LeaveProgram(int status);
// Called by StopWithError where ErrorBoxesShow: the error message box, until the player
// closes it or the game is asked to end.
void ShowErrorBox(const std::string& what, SDL_Window* parent);
// Called by StartPlatform first: where this run of the program was started by another to show
// that one's error box (error_box.cpp), shows it and ends the run; otherwise returns.
void ShowAskedErrorBox();

}  // namespace sdl
