// F11 and Alt+Enter, the keys that switch between the window and fullscreen, as what the
// game already knows: in a window the maximise box, in fullscreen the Esc that returns to
// the window. The key's own messages never reach the game.
#pragma once

class FullscreenKey {
 public:
  enum Action { nothing, maximise, escDown, escUp };

  // The key goes down; the keyboard's auto-repeat does nothing.
  Action Down(bool fullscreen, bool repeat = false);
  // The key goes up: Esc goes up where the key's down sent Esc down.
  Action Up();
  // Between the key's down and its up.
  bool Held() const { return held_; }

 private:
  bool held_ = false;
  bool escHeld_ = false;
};
