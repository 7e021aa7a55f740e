// A glint shows the glare frames 0, 1, 2, 2, 1, 0, one step each 150 ms of the game clock.
#include "pieces/piece.h"

namespace {
constexpr int32_t glintStepMs = 150;
}

void TPiece::GlintStep() {
  DrawImage(game.imgGlare, static_cast<float>(x), y, phase);
  if (GameClock() < stamp + glintStepMs) return;

  bool finished = false;
  if (direction == 1) {
    if (phase >= 2) direction = 0; else phase += 1;
  } else if (phase > 0) {
    phase -= 1;
  } else {
    finished = true;
  }
  stamp = GameClock();
  if (finished) game.pieces->Remove(game.currentPiece);
}
