// The title: its picture, glints at six spots on it, Space to play, Esc to quit.
#include <array>

#include "assets/catalogue.h"
#include "pieces/piece.h"
#include "screens/screens.h"

namespace {

struct Spot {
  int32_t x, y;  // title picture pixels
};
constexpr std::array<Spot, 6> titleSpots = {{
    {100, 198}, {45, 198}, {80, 164}, {139, 140}, {100, 84}, {28, 91},
}};
// One chance in a hundred each frame.
constexpr int32_t glintChance = 100, glintDraw = 50;

bool SpotTaken(int32_t spot) {
  bool taken = false;
  game.pieces->ForEach([&](const PieceRef& piece) {
    game.currentPiece = piece;
    if (piece && piece->kind == kindGlint && piece->value == spot) taken = true;
    return !taken;
  });
  return taken;
}

bool AnySpotFree() {
  for (int32_t spot = 1; spot <= static_cast<int32_t>(titleSpots.size()); ++spot) {
    if (!SpotTaken(spot)) return true;
  }
  return false;
}

void MaybeAddGlint() {
  if (RandomInt(1, glintChance) != glintDraw) return;
  // With every spot sparkling already there is nowhere to put one: wait for a free spot.
  if (!AnySpotFree()) return;
  int32_t spot;
  do {
    spot = RandomInt(1, static_cast<int32_t>(titleSpots.size()));
  } while (SpotTaken(spot));
  // The spots are title picture pixels, drawn at twice their size.
  const Spot& at = titleSpots[static_cast<size_t>(spot - 1)];
  game.pieces->Append(TPiece::Create(at.x * 2, at.y * 2, spot, kindGlint));
}

void StartPlay() {
  SwitchMusic(game.sndSong);
  ClearPieces();
  FlushKeys();
  game.onTitle = 0;
}

}  // namespace

void TitleScreen() {
  SetScale(2.0f, 2.0f);
  DrawImage(game.imgTitle, 0.0f, 0.0f, 0);
  UpdatePieces();
  SetScale(1.0f, 1.0f);
  MaybeAddGlint();
  if (KeyHits(keySpace) != 0) StartPlay();
}

void QuitFromTitle() {
  StopChannel(game.musicChannel);
  EndProgram(0);
}
