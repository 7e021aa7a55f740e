/*
 * Turns each window message into at most one queued event and into changes of the key, suspension
 * and close state. EventFor picks the event id, and TakeIn queues it before it updates the state,
 * so the two switches stay independent.
 */
#include "messages.h"

#include "platform.h"

namespace {
int EventFor(const WindowMessage& m) {
  switch (m.kind) {
    // An auto-repeat queues no event, yet TakeIn still hands it to the keyboard with its repeat
    // flag.
    case WindowMessage::keyDown: return m.repeat ? eventNone : eventKeyDown;
    case WindowMessage::keyUp: return eventKeyUp;
    case WindowMessage::keyChar: return eventKeyChar;
    case WindowMessage::mouseDown: return eventMouseDown;
    case WindowMessage::mouseUp: return eventMouseUp;
    case WindowMessage::mouseMove: return eventMouseMove;
    case WindowMessage::mouseWheel: return eventMouseWheel;
    case WindowMessage::mouseEnter: return eventMouseEnter;
    case WindowMessage::mouseLeave: return eventMouseLeave;
    case WindowMessage::suspend: return eventSuspend;
    case WindowMessage::resume: return eventResume;
    case WindowMessage::close: return eventClose;
  }
  return eventNone;
}
}  // namespace

void MessageState::TakeIn(const WindowMessage& m) {
  // An id of 0 queues nothing.
  if (int id = EventFor(m)) events.Add(id);
  switch (m.kind) {
    case WindowMessage::keyDown: keys.KeyDown(m.key, m.repeat); break;
    case WindowMessage::keyUp: keys.KeyUp(m.key); break;
    case WindowMessage::suspend:
      suspended = true;
      keys.Flush();
      break;
    case WindowMessage::resume:
      suspended = false;
      keys.Flush();
      break;
    case WindowMessage::close: closeRequested = true; break;
    default: break;
  }
}
