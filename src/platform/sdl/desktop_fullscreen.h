// The desktop's own fullscreen. A window manager or compositor may make the game's window
// fullscreen by itself (its own key, its window menu, a pager): to the game that is its
// maximise box, the switch to its own fullscreen display. One that takes the game's
// fullscreen back to a window by itself is the game's Esc there, the way back to the window.
#pragma once

namespace sdl {

// Called as each display opens: its window's state is followed from then on.
void FollowDesktopFullscreen();
// Called by each of the game's queries once it has taken in SDL's events: where the
// window's size or state may have changed since the last look, the window system is asked
// whether it shows the window fullscreen (on an X server, a round trip), and a change that
// the game did not ask for is told to it.
void TakeInDesktopFullscreen();

}  // namespace sdl
