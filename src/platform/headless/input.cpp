// Virtual input: the queued window messages, taken in at the platform's own queries.
#include "trace.h"
#include "world.h"

namespace {
using virtual_platform::TakeInMessages;
using virtual_platform::world;
}

// Empties world.pending into world.messages, oldest first. While the display is closed, messages
// are left queued.
void virtual_platform::TakeInMessages() {
  if (!world.displayOpen) return;
  while (!world.pending.empty()) {
    world.messages.TakeIn(world.pending.front());
    world.pending.pop_front();
  }
}

bool AppSuspended() {
  TakeInMessages();
  return world.messages.suspended;
}

bool CloseRequested() {
  TakeInMessages();
  bool requested = world.messages.closeRequested;
  // Reading clears the request, so it is reported once.
  world.messages.closeRequested = false;
  return requested;
}

int KeyHits(int key) {
  TakeInMessages();
  return world.messages.keys.TakeHits(key);
}

void FlushKeys() {
  // Taken in first, so that key hits still queued are flushed too.
  TakeInMessages();
  world.messages.keys.Flush();
  Trace("flush");
}

int TakeEvent() {
  // New messages are taken in only once the earlier events have run out.
  if (world.messages.events.Empty()) TakeInMessages();
  return world.messages.events.Take();
}

void ShowPointer() { Trace("pointer", "show"); }
void HidePointer() { Trace("pointer", "hide"); }
