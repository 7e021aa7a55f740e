#include "pad_controls.h"

#include "platform.h"

int KeyForPadControl(PadControl control) {
  switch (control) {
    case PadControl::a:
    case PadControl::start: return keySpace;
    case PadControl::b:
    case PadControl::back: return keyEsc;
    case PadControl::y: return keyF1;
    case PadControl::left: return keyLeft;
    case PadControl::right: return keyRight;
    case PadControl::x: return 0;
  }
  return 0;
}

void PadKeys::Hold(Source source, int key, bool held, Send send) {
  if (held_[source] == held) return;
  held_[source] = held;
  if (key <= 0 || key >= static_cast<int>(holders_.size())) return;
  int& holders = holders_[key];
  holders += held ? 1 : -1;
  if (held && holders == 1) send(WindowMessage{WindowMessage::keyDown, key});
  if (!held && holders == 0) send(WindowMessage{WindowMessage::keyUp, key});
}

void PadKeys::Control(PadControl control, bool held, Send send) {
  Hold(static_cast<Source>(static_cast<int>(control)), KeyForPadControl(control), held, send);
}

void PadKeys::StickAcross(int value, Send send) {
  // Between the two limits a held direction stays held and a free one stays free. A stick
  // thrown across lets go of one side before it holds the other.
  if (value > -stickLets) Hold(stickLeft, keyLeft, false, send);
  if (value < stickLets) Hold(stickRight, keyRight, false, send);
  if (value <= -stickHolds) Hold(stickLeft, keyLeft, true, send);
  if (value >= stickHolds) Hold(stickRight, keyRight, true, send);
}

void PadKeys::LetGoOfAll(Send send) {
  for (int source = 0; source < sources; ++source) {
    if (!held_[source]) continue;
    const int key = source == stickLeft    ? keyLeft
                    : source == stickRight ? keyRight
                                           : KeyForPadControl(static_cast<PadControl>(source));
    Hold(static_cast<Source>(source), key, false, send);
  }
}
