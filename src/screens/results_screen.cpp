// The results: rounds won and lost, credits left, the win rate; glints over the treasure.
#include <string>

#include "assets/catalogue.h"
#include "pieces/piece.h"
#include "screens/screens.h"

namespace {

int32_t WinRate() {
  int32_t rounds = game.wins + game.losses;
  if (rounds <= 0) return 0;
  return static_cast<int32_t>(int64_t{100} * game.wins / rounds);
}

void MaybeAddGlint() {
  if (RandomInt(1, 100) != 50) return;
  int32_t y = RandomInt(342, 390);
  int32_t x = RandomInt(200, 312);
  game.pieces->Append(TPiece::Create(x, y, 0, kindGlint));
}

}  // namespace

void ResultsScreen() {
  SetScale(2.0f, 2.0f);
  DrawImage(game.imgEnd, 0.0f, 0.0f, 0);
  DrawNumber(std::to_string(game.wins), 308, 90);
  DrawNumber(std::to_string(game.losses), 308, 150);
  DrawNumber(std::to_string(game.money), 308, 210);
  DrawNumber(std::to_string(WinRate()) + "%", 308, 270);
  UpdatePieces();
  MaybeAddGlint();
}

void ResetGame() {
  SwitchMusic(game.sndTitle);
  game.money = 1000;
  game.roundActive = 0;
  game.wins = 0;
  game.losses = 0;
  game.ringX = 40;
  game.selectedCup = 0;
  game.gameOver = 0;
  game.onTitle = 1;
  ClearPieces();
  FlushKeys();
}
