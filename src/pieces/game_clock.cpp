// The game clock: milliseconds added up from the counter's steps, whichever way it
// moves, in signed 32-bit arithmetic that wraps.
#include "pieces/piece.h"

namespace {
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
}  // namespace

int32_t GameClock() {
  int32_t reading = MillisecondCounter();
  if (game.clockLast == 0) game.clockLast = reading;
  if (reading > game.clockLast) {
    game.clockTotal = WrapAdd(game.clockTotal, WrapSub(reading, game.clockLast));
  } else if (reading < game.clockLast) {
    game.clockTotal = WrapAdd(game.clockTotal, WrapSub(game.clockLast, reading));
  }
  game.clockLast = reading;
  return game.clockTotal;
}
