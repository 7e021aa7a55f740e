// The game's state as the trace shows it once a frame.
#include <string>

#include "platform.h"
#include "shell/game_state.h"
#include "state_line.h"

std::string StateFields() {
  // Every value goes through int64_t, so a bool prints as 1 or 0.
  auto field = [](const char* name, int64_t value) {
    return std::string(name) + "=" + std::to_string(value);
  };
  // With no pieces object the count is 0, so the field is still printed and each state line has
  // the same fields in the same order.
  size_t pieces = game.pieces ? game.pieces->Count() : 0;
  return field("onTitle", game.onTitle) + " " + field("gameOver", game.gameOver) + " " +
         field("money", game.money) + " " + field("wins", game.wins) + " " +
         field("losses", game.losses) + " " + field("selectedCup", game.selectedCup) + " " +
         field("ringX", game.ringX) + " " + field("roundActive", game.roundActive) + " " +
         field("displayMode", game.displayMode) + " " +
         field("smoothImages", game.smoothImages) + " " +
         field("pieces", static_cast<int64_t>(pieces)) + " " +
         field("clock", MillisecondCounter());
}
