/*
 * Every change of a button or the stick ends in Hold, which drops repeats and keeps a count of
 * held sources per key, sending a message only as that count leaves or returns to zero.
 */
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

int PadKeys::KeyOf(Source source) {
  if (source == stickLeft) return keyLeft;
  if (source == stickRight) return keyRight;
  // The stick's two sources must be answered above, as they have no PadControl value.
  return KeyForPadControl(static_cast<PadControl>(source));
}

void PadKeys::Hold(Source source, bool held, Send send) {
  if (held_[source] == held) return;
  held_[source] = held;
  const int key = KeyOf(source);
  if (key <= 0 || key >= static_cast<int>(holders_.size())) return;
  int& holders = holders_[key];
  holders += held ? 1 : -1;
  // Left held by d-pad and stick counts 1, 2, 1, 0: one keyDown, one keyUp.
  if (held && holders == 1) send(WindowMessage{WindowMessage::keyDown, key});
  if (!held && holders == 0) send(WindowMessage{WindowMessage::keyUp, key});
}

void PadKeys::Control(PadControl control, bool held, Send send) {
  Hold(static_cast<Source>(static_cast<int>(control)), held, send);
}

void PadKeys::StickAcross(int value, Send send) {
  // Between the two limits a held direction stays held and a free one stays free. A stick
  // thrown across lets go of one side before it holds the other.
  if (value > -stickLets) Hold(stickLeft, false, send);
  if (value < stickLets) Hold(stickRight, false, send);
  if (value <= -stickHolds) Hold(stickLeft, true, send);
  // From 20000, easing to 10000 keeps Right held; 8191 lets it go.
  if (value >= stickHolds) Hold(stickRight, true, send);
}

void PadKeys::LetGoOfAll(Send send) {
  // Sources not held return early in Hold, sending nothing.
  for (int source = 0; source < sources; ++source) Hold(static_cast<Source>(source), false, send);
}
