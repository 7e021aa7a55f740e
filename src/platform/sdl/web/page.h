// The SDL backend in a web page: what the page does in place of a desktop's window system.
// The page (index.html) makes the frame fullscreen from its own button, keeps Esc and the
// tab's visibility for itself, and shows what the game leaves behind when it ends.
#pragma once

#include "target.h"

namespace sdl::page {

// The game's window in the page, the canvas (window_buttons.cpp).
extern const TargetWindow window;

// The page's displayOpened hook (web/system.cpp), called by OpenDisplay as each display
// opens: it shows the frame in the page (false) or fullscreen (true). A window opened while
// the page is still fullscreen takes the page out of fullscreen.
void DisplayOpened(bool fullscreen);
// Asked by the game's WindowMaximised (web/window_buttons.cpp) between frames: true from a
// press of the page's fullscreen button, the window's maximise box, until the next display
// opens or the page leaves fullscreen first.
bool Maximised();
// Called by LeaveProgram (the page target's leave hook, web/target.cpp), last: the program
// ends, no more frames, and the page is told the exit status. Does not return.
[[noreturn]] void Leave(int status);

}  // namespace sdl::page
