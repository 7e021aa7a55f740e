/*
 * Creates the animated pieces, steps them and removes them, with game.currentPiece naming the one
 * being worked on.
 */
#include "pieces/piece.h"

PieceRef TPiece::Create(int32_t x, int32_t y, int32_t value, int32_t kind) {
  game.currentPiece = std::make_shared<TPiece>();
  TPiece& piece = *game.currentPiece;
  piece.x = x;
  piece.y = static_cast<float>(y);
  piece.kind = kind;
  if (kind == kindGlint) {
    piece.stamp = GameClock();
    piece.direction = 1;
    piece.value = value;
  } else if (kind == kindSkull) {
    piece.speed = 3.0f;
    // No drift until the first bounce picks 0 or 1.
    piece.direction = -1;
    piece.stamp = RandomInt(0, 1);
  }
  return game.currentPiece;
}

void TPiece::Update() {
  if (kind == kindGlint) GlintStep();
  if (kind == kindSkull) SkullStep();
}

void UpdatePieces() {
  game.pieces->ForEach([](const PieceRef& piece) {
    // Set before Update, because GlintStep and SkullStep remove the piece through currentPiece.
    game.currentPiece = piece;
    if (game.currentPiece) game.currentPiece->Update();
    return true;
  });
}

void ClearPieces() {
  game.pieces->ForEach([](const PieceRef& piece) {
    game.currentPiece = piece;
    if (game.currentPiece) game.pieces->Remove(game.currentPiece);
    return true;
  });
}
