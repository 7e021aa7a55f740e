// The desktop's own fullscreen. A window manager or compositor may make the game's window
// fullscreen by itself (its own key, its window menu, a pager): to the game that is its
// maximise box, the switch to its own fullscreen display. One that takes the game's
// fullscreen back to a window by itself is the game's Esc there, the way back to the window.
#pragma once

#include <SDL.h>

class MessageState;  // messages.h

namespace sdl {

struct Display;  // display.h

// A part of the run's input (input.h), on the program's thread only: SDL's watch of the
// events holds its address, and the display's, from the first display's opening to SDL's
// end or its own.
class DesktopFullscreen {
 public:
  DesktopFullscreen() = default;
  DesktopFullscreen(const DesktopFullscreen&) = delete;
  DesktopFullscreen& operator=(const DesktopFullscreen&) = delete;
  ~DesktopFullscreen();

  // Called as each display opens: its window's state is followed from then on.
  void Follow(const Display& display);
  // Called by each of the game's queries once it has taken in SDL's events: where the
  // window's size or state may have changed since the last look, the window system is
  // asked whether it shows the window fullscreen (on an X server, a round trip), and a
  // change that the game did not ask for is told to it, in its window messages.
  void TakeIn(Display& display, MessageState& messages);

 private:
  static int OnEvent(void* followed, SDL_Event* event);

  const Display* display_ = nullptr;  // the display followed, once one has opened
  // Whether the window system is to be asked at the next query: set by SDL's events of a
  // window that changed its size or state (the desktop resizes a window it makes
  // fullscreen or takes out of it), and from a display's opening until its fullscreen has
  // been seen.
  bool due_ = false;
  // The open fullscreen display has been seen fullscreen: from then on, a window no
  // longer fullscreen was taken out of it by the desktop.
  bool seenFullscreen_ = false;
};

}  // namespace sdl
