// The animated pieces drawn over a screen: glints (kind 1) and the falling skull (kind 2).
#pragma once

#include <cstdint>

#include "shell/game_state.h"

enum PieceKind : int32_t { kindGlint = 1, kindSkull = 2 };

// The ten fields serve both kinds, each in its own way:
//
//   field      glint (kindGlint)                     skull (kindSkull)
//   x          centre, fixed                         centre; drifts 1 pixel a frame
//   y          centre, fixed                         centre; moves by speed each frame
//   phase      glare frame shown, 0 to 2             bounces made, 0 to 3
//   stamp      GameClock at creation and each step   spin: 0 clockwise, 1 anticlockwise
//   kind       kindGlint                             kindSkull
//   direction  1 counting frames up, 0 down          drift: -1 none, 0 left, 1 right
//   value      title spot 1 to 6, or 0 on results    rotation, whole degrees
//   speed      0                                     pixels a frame, downwards positive
//   firstTurn  0                                     drift chosen at the first bounce
//   thirdTurn  0                                     drift chosen at the third bounce
class TPiece {
 public:
  // Makes a piece and stores it in currentPiece; the caller appends it to pieces.
  static PieceRef Create(int32_t x, int32_t y, int32_t value, int32_t kind);
  // Draws the piece and advances it by one frame; may remove it from pieces.
  void Update();

  int32_t x = 0;
  float y = 0.0f;
  int32_t phase = 0;
  int32_t stamp = 0;
  int32_t kind = 0;
  int32_t direction = 0;
  int32_t value = 0;
  float speed = 0.0f;
  int32_t firstTurn = 0;
  int32_t thirdTurn = 0;

 private:
  void GlintStep();
  void SkullStep();
};

// Draws and advances every piece once, in list order.
void UpdatePieces();
// Removes every piece from the list.
void ClearPieces();
// The game's accumulated milliseconds, which time the glints.
int32_t GameClock();
