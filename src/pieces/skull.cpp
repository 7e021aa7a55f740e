// The skull's fall: it spins, bounces three times, turning at random at the first and
// third bounce, and settles the round when it reaches the floor line.
#include "assets/catalogue.h"
#include "pieces/piece.h"

namespace {

constexpr float gravity = 0.15f;
constexpr float topSpeed = 3.0f;
constexpr float bounceSpeed = -3.0f;
constexpr float firstBounceLine = 105.0f;
constexpr float secondBounceLine = 150.0f;
constexpr float thirdBounceLine = 220.0f;
constexpr float floorLine = 320.0f;
constexpr int32_t spinDegrees = 5;
constexpr int32_t payout = 390;

void SettleRound(const TPiece& skull) {
  game.roundActive = 0;
  // The two drifts form a cup number from 0 to 3: left then right gives 2 * 0 + 1 = 1.
  int32_t cup = 2 * skull.firstTurn + skull.thirdTurn;
  if (cup == game.selectedCup) {
    game.money += payout;
    game.wins += 1;
    PlaySound(game.sndWon);
    game.pieces->Remove(game.currentPiece);
    return;
  }
  game.losses += 1;
  if (game.money == 0) {
    game.gameOver = 1;
    SwitchMusic(game.sndEnd);
    ClearPieces();
    PlaySound(game.sndOut);
  } else {
    PlaySound(game.sndOut);
    game.pieces->Remove(game.currentPiece);
  }
}

}  // namespace

void TPiece::SkullStep() {
  SetRotation(static_cast<float>(value));
  // The position keeps its fraction but is drawn at a whole pixel: y 107.85 draws at 107.
  DrawImage(game.imgSkull, static_cast<float>(x), static_cast<float>(static_cast<int32_t>(y)), 0);
  // Rotation is shared drawing state, so it is put back before anything else draws.
  SetRotation(0.0f);

  value += stamp == 0 ? spinDegrees : -spinDegrees;

  if (direction == 0) game.currentPiece->x -= 1;
  if (direction == 1) game.currentPiece->x += 1;

  // phase lets each line act once: the skull rises above a line and later falls back through it
  // without bouncing there again.
  if (y >= firstBounceLine && phase == 0) {
    direction = RandomInt(0, 1);
    phase = 1;
    speed = bounceSpeed;
    firstTurn = direction;
    PlaySound(game.sndHit);
  } else if (y >= secondBounceLine && phase == 1) {
    phase = 2;
    speed = bounceSpeed;
    PlaySound(game.sndHit);
  } else if (y >= thirdBounceLine && phase == 2) {
    direction = RandomInt(0, 1);
    speed = bounceSpeed;
    phase = 3;
    thirdTurn = direction;
    PlaySound(game.sndHit);
  }

  // A bounce has just set -3, so that frame already moves at -2.85.
  if (speed >= topSpeed) speed = topSpeed; else speed += gravity;

  // Settling comes last and in place of the move, since it takes the piece off the list.
  if (y >= floorLine) SettleRound(*this); else y += speed;
}
