// The results: rounds won and lost, credits left, the win rate; glints over the treasure.
#include <string>

#include "assets/catalogue.h"
#include "pieces/piece.h"
#include "screens/screens.h"

namespace {

// The numbers stand in one column, a row each for won, lost, credits and the win rate.
constexpr int numbersX = 308;
constexpr int wonY = 90, lostY = 150, creditsY = 210, winRateY = 270;
// Glints sparkle over the treasure, anywhere in this band (both bounds included).
constexpr int32_t treasureLeft = 200, treasureRight = 312;
constexpr int32_t treasureTop = 342, treasureBottom = 390;
// One chance in a hundred each frame.
constexpr int32_t glintChance = 100, glintDraw = 50;

int32_t WinRate() {
  int32_t rounds = game.wins + game.losses;
  if (rounds <= 0) return 0;
  return static_cast<int32_t>(int64_t{100} * game.wins / rounds);
}

void MaybeAddGlint() {
  if (RandomInt(1, glintChance) != glintDraw) return;
  int32_t y = RandomInt(treasureTop, treasureBottom);
  int32_t x = RandomInt(treasureLeft, treasureRight);
  game.pieces->Append(TPiece::Create(x, y, 0, kindGlint));
}

}  // namespace

void ResultsScreen() {
  SetScale(2.0f, 2.0f);
  DrawImage(game.imgEnd, 0.0f, 0.0f, 0);
  DrawNumber(std::to_string(game.wins), numbersX, wonY);
  DrawNumber(std::to_string(game.losses), numbersX, lostY);
  DrawNumber(std::to_string(game.money), numbersX, creditsY);
  DrawNumber(std::to_string(WinRate()) + "%", numbersX, winRateY);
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
