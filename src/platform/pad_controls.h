// A game controller's controls as the keys they stand for. Each control reaches the game as
// the key messages of its key, taken in as the keyboard's are, so a button follows every
// rule a key does: a hit counts once, a flush forgets it, a suspended game sees none.
#pragma once

#include <array>

#include "messages.h"

// The controls the game answers to (X stands for no key: the game has none left for it).
enum class PadControl { a, b, x, y, start, back, left, right };

// The key a control stands for, or 0: A and Start are Space, B and Back are Esc, Y is F1,
// the d-pad's left and right are Left and Right.
int KeyForPadControl(PadControl control);

// One controller's held controls. A key goes down when the first of the controls standing
// for it is held and up when the last is let go, so that the d-pad and the stick together
// send one press; nothing held repeats. Each call hands the messages it makes to `send`.
class PadKeys {
 public:
  using Send = void (*)(const WindowMessage& message);

  // The stick is pushed past half its range to hold a direction and let back under a
  // quarter to let it go: a stick resting near the middle never flickers between the two.
  static constexpr int stickHolds = 16384;
  static constexpr int stickLets = 8192;

  void Control(PadControl control, bool held, Send send);
  // The left stick's position across, from SDL's -32768 (left) to 32767 (right).
  void StickAcross(int value, Send send);
  // The controller is gone: every key it held goes up.
  void LetGoOfAll(Send send);

 private:
  // The buttons in PadControl's order, then the stick's two directions.
  enum Source { stickLeft = static_cast<int>(PadControl::right) + 1, stickRight, sources };
  static int KeyOf(Source source);
  void Hold(Source source, bool held, Send send);

  std::array<bool, sources> held_{};
  std::array<int, 256> holders_{};  // per key: how many held sources stand for it
};
