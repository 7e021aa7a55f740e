// The results screen: the tally of the game on a slate, a chest of treasure under it, and
// the way back to a new game.
#include "board_layout.h"
#include "pictures.h"
#include "pixel_font.h"
#include "props.h"

namespace {

constexpr Material deepStone{pal::stone2, pal::stone1, pal::stone0};
constexpr Material goldLow{pal::brass2, pal::brass1, pal::brass0};

void DrawTally(Canvas& canvas) {
  DrawPanel(canvas, 36, 36, 184, 117);
  const char* labels[] = {"WON", "LOST", "CREDITS", "WIN RATE"};
  for (int i = 0; i < 4; ++i) {
    int y = board::resultRows[i];
    DrawTextRight(canvas, board::labelsRight, y, labels[i], pal::bone2, pal::ink);
    if (i < 3) canvas.Fill(100, y + 19, 110, 1, pal::stone1);
  }
  // The keeper of the tally watches from the slate.
  DrawBone(canvas, 47, 62, 89, 122);
  DrawBone(canvas, 89, 62, 47, 122);
  DrawGreatSkull(canvas, 68, 60);
}

}  // namespace

Canvas DrawResultsScreen() {
  Canvas end(board::width, board::height, pal::stone0);
  DrawStoneWall(end, 0, 0, board::width, board::height, 20, 10, deepStone, 31u);
  DrawStoneWall(end, 0, 0, board::width, 10, 28, 10, mat::stone, 3u);
  end.Fill(0, 10, board::width, 1, pal::ink);
  LightAround(end, 14, 88, 24);
  LightAround(end, board::width - 14, 88, 24);
  DrawTorch(end, 14, 98);
  DrawTorch(end, board::width - 14, 98);

  int titleWidth = TitleWidth("RESULTS", 2, 4);
  DrawTitle(end, 128 - titleWidth / 2, 14, "RESULTS", 2, 4, mat::gold, goldLow, pal::ink);
  DrawTally(end);

  // The chest stands in its spilt hoard, brimming: the treasure band where the glints
  // sparkle (x 100 to 156, y 171 to 195) is its gold-bound front and the coins heaped in it.
  DrawCoinHeap(end, 128, 200, 64, 14, 13u);
  DrawChest(end, 128, 194);
  DrawCoinHeap(end, 92, 201, 16, 9, 23u);
  DrawCoinHeap(end, 164, 201, 16, 9, 29u);
  DrawCoinHeap(end, 128, 203, 40, 5, 17u);
  DrawGoblet(end, 70, 172);
  DrawBone(end, 176, 196, 196, 188);
  DrawCoinStanding(end, 186, 192);

  DrawTextCentred(end, 128, 210, "SPACE: NEW GAME", pal::brass3, pal::ink);
  return end;
}
