// The title screen: the game's name in great metal letters, the skull over its hoard
// between two goblets, and the two keys that matter here.
#include "board_layout.h"
#include "pictures.h"
#include "pixel_font.h"
#include "props.h"

namespace {

constexpr Material deepStone{pal::stone2, pal::stone1, pal::stone0};
constexpr Material silver{pal::white, pal::bone2, pal::bone1};
constexpr Material silverLow{pal::bone2, pal::bone1, pal::bone0};
constexpr Material goldLow{pal::brass2, pal::brass1, pal::brass0};

// The thin rule and the thicker boss share one shape, so a single outline runs round both. Shape
// columns 90 to 109 land on canvas columns 118 to 137, centring the boss on x 128, and the gem
// goes on last to lie over it.
void DrawDivider(Canvas& canvas, int y) {
  Shape line(200, 3);
  line.Rect(0, 1, 200, 1);
  line.Rect(90, 0, 20, 3);
  PaintOutline(canvas, line, 28, y, pal::ink);
  PaintBevel(canvas, line, 28, y, mat::brass);
  DrawGem(canvas, 126, y - 1, mat::ruby);
}

void DrawKeystone(Canvas& canvas) {
  Shape stone(26, 22);
  // Integer division takes one off the half width every four rows, from 13 in rows 0 to 3 down to
  // 9 in rows 16 to 19, so the stone tapers downwards.
  for (int y = 0; y < 20; ++y) SpanAround(stone, y, 13, 13 - y / 4);
  PaintOutline(canvas, stone, 115, 0, pal::ink);
  PaintBevel(canvas, stone, 115, 0, {pal::stone4, pal::stone3, pal::stone1});
  Stamp(canvas, 123, 5,
        {"..oooooo..", ".oLLLLLLo.", "oLLLLLLLMo", "oLooLMooMo", "oLooLMooMo", "oLLLMoLMMo",
         ".oMLLMMMo.", "..oLoLoo..", "...oooo..."},
        {{'o', pal::ink}, {'L', pal::bone2}, {'M', pal::bone1}});
}

}  // namespace

Canvas DrawTitleScreen() {
  Canvas title(board::width, board::height, pal::stone0);
  DrawStoneWall(title, 0, 0, board::width, board::height, 20, 10, deepStone, 21u);
  DrawStoneWall(title, 0, 0, board::width, 10, 28, 10, mat::stone, 3u);
  title.Fill(0, 10, board::width, 1, pal::ink);
  DrawKeystone(title);

  LightAround(title, 14, 118, 24);
  LightAround(title, board::width - 14, 118, 24);
  DrawTorch(title, 14, 128);
  DrawTorch(title, board::width - 14, 128);

  DrawTitle(title, 28, 40, "VARNHOLD", 3, 5, silver, silverLow, pal::ink);
  DrawDivider(title, 73);
  DrawTitle(title, 28, 84, "QUENDREL", 3, 5, mat::gold, goldLow, pal::ink);

  DrawBone(title, 96, 122, 160, 170);
  DrawBone(title, 160, 122, 96, 170);
  DrawGreatSkull(title, 128, 116);
  DrawCoinHeap(title, 128, 201, 94, 40, 7u);
  DrawGoblet(title, 62, 146);
  DrawGoblet(title, 194, 146);
  DrawGem(title, 78, 163, mat::emerald);
  DrawCoinStanding(title, 42, 197);
  // This coin stands a pixel higher, clear of the lettering under it; its rim gleams under
  // its shine.
  DrawCoinStanding(title, 97, 196);
  title.Plot(100, 198, pal::brass3);

  // The two lines close under the standing coins, two rows apart, with three rows of wall
  // under the last.
  DrawTextCentred(title, 128, 203, "PRESS SPACE", pal::brass3, pal::ink);
  DrawTextCentred(title, 128, 213, "ESC TO QUIT", pal::bone1, pal::ink);
  return title;
}
