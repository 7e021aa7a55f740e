// The board: the cups, the ring round the chosen cup, the credits; Left and Right
// choose, Enter or Space pays for a round and drops the skull.
#include <array>
#include <string>

#include "assets/catalogue.h"
#include "pieces/piece.h"
#include "screens/screens.h"

namespace {

constexpr int32_t roundCost = 100;
constexpr std::array<int32_t, 4> ringPositions = {40, 168, 264, 392};
constexpr float ringY = 280.0f;
constexpr float cupsX = 18.0f, cupsY = 294.0f;
constexpr int creditsX = 104, creditsY = 412;
constexpr int32_t skullStartX = 258, skullStartY = 90;

// Once a landing has ended the game the keys are still read, so their presses are used
// up, but nothing on the board changes any more.
bool BoardOpen() { return game.roundActive == 0 && game.gameOver == 0; }

void ChooseCup() {
  if (KeyHits(keyLeft) != 0 && BoardOpen()) {
    game.selectedCup = game.selectedCup > 0 ? game.selectedCup - 1 : 3;
  }
  if (KeyHits(keyRight) != 0 && BoardOpen()) {
    game.selectedCup = game.selectedCup < 3 ? game.selectedCup + 1 : 0;
  }
}

void DropSkull() {
  int hits = KeyHits(keyEnter);
  if (hits == 0) hits = KeyHits(keySpace);
  if (hits == 0 || !BoardOpen()) return;
  game.money = game.money >= roundCost ? game.money - roundCost : 0;
  PlaySound(game.sndDrop);
  game.pieces->Append(TPiece::Create(skullStartX, skullStartY, 0, kindSkull));
  game.roundActive = 1;
}

}  // namespace

void PlayScreen() {
  SetScale(2.0f, 2.0f);
  DrawImage(game.imgPlay, 0.0f, 0.0f, 0);
  UpdatePieces();
  // The cups go over the skull, so that it sinks into the cup it lands in.
  DrawImage(game.imgCups, cupsX, cupsY, 0);
  DrawImage(game.imgRing, static_cast<float>(game.ringX), ringY, 0);
  DrawNumber(std::to_string(game.money), creditsX, creditsY);
  ChooseCup();
  DropSkull();
  game.ringX = ringPositions[static_cast<size_t>(game.selectedCup)];
}

void LeaveBoard() {
  SwitchMusic(game.sndEnd);
  ClearPieces();
  game.gameOver = 1;
}
