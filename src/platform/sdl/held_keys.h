// Keys that were already down when the game's window got the focus. The window system sends
// no press for a key that went down elsewhere, but may repeat it to the window that now has
// the focus, and SDL then takes the first repeat for a press: an Esc held as the game starts
// would end it before its title showed. Such a key counts from its next press.
#pragma once

namespace sdl {

// Called as each display opens: from then on, a key-down that repeats a key held since
// before the window got the focus reaches the game as a repeat, until that key comes up.
void WatchKeysHeldAtFocus();

}  // namespace sdl
