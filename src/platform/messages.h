// Window messages as both backends take them in, and the states they drive: the keys,
// the event queue, the application's suspension and the close request.
#pragma once

#include "event_queue.h"
#include "keyboard.h"

struct WindowMessage {
  enum Kind {
    keyDown, keyUp, keyChar, mouseDown, mouseUp, mouseMove, mouseWheel, mouseEnter,
    mouseLeave, suspend, resume, close,
  };
  Kind kind;
  int key = 0;          // virtual-key code, for key messages
  bool repeat = false;  // a key-down sent by the keyboard's auto-repeat
};

class MessageState {
 public:
  // Applies one message: queues its event, counts keys, suspends or resumes the
  // application (both flush the keys), raises the close request.
  void TakeIn(const WindowMessage& message);

  Keyboard keys;
  EventQueue events;
  bool suspended = false;
  bool closeRequested = false;
};
