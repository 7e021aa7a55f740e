/*
 * Down remembers the mode it saw, so Up answers escUp even if fullscreen has ended since.
 */
#include "fullscreen_key.h"

FullscreenKey::Action FullscreenKey::Down(bool fullscreen, bool repeat) {
  if (repeat) return nothing;
  held_ = true;
  escHeld_ = fullscreen;
  return fullscreen ? escDown : maximise;
}

FullscreenKey::Action FullscreenKey::Up() {
  const bool esc = held_ && escHeld_;
  held_ = escHeld_ = false;
  return esc ? escUp : nothing;
}
