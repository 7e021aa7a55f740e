// Virtual input: the script's messages, taken in at the platform's own queries.
#include "trace.h"
#include "virtual_platform.h"

namespace {
VirtualPlatform& vp = virtualPlatform;
}

void TakeInMessages() {
  if (!vp.displayOpen) return;
  while (!vp.pending.empty()) {
    vp.messages.TakeIn(vp.pending.front());
    vp.pending.pop_front();
  }
}

bool AppSuspended() {
  TakeInMessages();
  return vp.messages.suspended;
}

bool CloseRequested() {
  TakeInMessages();
  bool requested = vp.messages.closeRequested;
  vp.messages.closeRequested = false;
  if (!requested) FrameEnded(true);
  return requested;
}

int KeyHits(int key) {
  TakeInMessages();
  return vp.messages.keys.TakeHits(key);
}

void FlushKeys() {
  TakeInMessages();
  vp.messages.keys.Flush();
  Trace("flush");
}

int TakeEvent() {
  if (vp.messages.events.Empty()) TakeInMessages();
  return vp.messages.events.Take();
}

void ShowPointer() { Trace("pointer", "show"); }
void HidePointer() { Trace("pointer", "hide"); }
