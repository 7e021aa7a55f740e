// The board: a crypt wall with the chute, five pegs, the floor the cups stand on, the
// credits panel and the key hint.
#include <cmath>

#include "board_layout.h"
#include "pictures.h"
#include "pixel_font.h"
#include "props.h"

namespace {

constexpr Material deepStone{pal::stone2, pal::stone1, pal::stone0};
constexpr Material paleStone{pal::stone4, pal::stone3, pal::stone1};

void DrawPillar(Canvas& canvas, int x, int width) {
  DrawStoneWall(canvas, x, 0, width, board::floorY, width, 12, mat::stone, 11u + x);
  Shape cap(width + 2, 4);
  cap.Rect(0, 0, width + 2, 4);
  PaintOutline(canvas, cap, x - 1, 10, pal::ink, false);
  PaintBevel(canvas, cap, x - 1, 10, paleStone);
  PaintOutline(canvas, cap, x - 1, board::floorY - 4, pal::ink, false);
  PaintBevel(canvas, cap, x - 1, board::floorY - 4, paleStone);
}

void DrawChute(Canvas& canvas) {
  // A hopper under the lintel. Its brass mouth ends at row 26, above the skull's highest
  // point after the first bounce.
  constexpr int halves[] = {20, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 11, 11, 11};
  const int left = static_cast<int>(board::startX) - 22;
  Shape hopper(44, 28);
  for (int row = 0; row < 14; ++row) SpanAround(hopper, row + 10, 22, halves[row]);
  PaintOutline(canvas, hopper, left, 0, pal::ink);
  for (int y = 10; y < 24; ++y)
    for (int x = 0; x < 44; ++x) {
      if (!hopper.At(x, y)) continue;
      double u = (x + 0.5 - 22) / halves[y - 10];
      Colour c = u < -0.6 ? pal::stone4 : u < 0.1 ? pal::stone3 : u < 0.7 ? pal::stone2 : pal::stone1;
      if (y == 10 || y == 16) c = pal::stone4;
      if (y == 11 || y == 17) c = pal::stone1;
      canvas.Plot(left + x, y, c);
    }
  for (int x : {8, 15, 28, 35}) canvas.Plot(left + x, 13, pal::stone1);
  // The brass-bound mouth round the dark throat.
  Shape mouth(44, 28);
  for (int y = 23; y < 26; ++y) SpanAround(mouth, y, 22, 12);
  PaintOutline(canvas, mouth, left, 0, pal::ink);
  PaintBevel(canvas, mouth, left, 0, mat::brass);
  canvas.Plot(left + 11, 23, pal::white);
  canvas.Fill(left + 15, 24, 14, 2, pal::ink);
  canvas.Fill(left + 16, 18, 12, 6, pal::stone0);
  canvas.Fill(left + 16, 18, 12, 1, pal::ink);
  // Under the brass, a stone spout carries the throat down to where the skull is let go
  // (its first frame starts at row 37), so the skull comes out of it. The skull flies in
  // front of the spout after its first bounce: the spout is stone all through, and the
  // brass stays above the height the skull reaches.
  constexpr int spoutTop = 26, spoutBottom = 38;
  Shape spout(44, spoutBottom + 1);
  for (int y = spoutTop; y < spoutBottom; ++y) SpanAround(spout, y, 22, 9);
  PaintOutline(canvas, spout, left, 0, pal::ink);
  for (int y = spoutTop; y < spoutBottom; ++y)
    for (int x = 0; x < 44; ++x) {
      if (!spout.At(x, y)) continue;
      const int from = x - 13;  // 0 to 17 across the spout
      Colour c = from < 2 ? pal::stone4 : from < 4 ? pal::stone3 : from > 15 ? pal::stone1
                 : from > 13 ? pal::stone2 : pal::ink;
      if (from >= 4 && from <= 13 && y >= spoutBottom - 3) c = pal::stone0;  // light in the opening
      canvas.Plot(left + x, y, c);
    }
  for (int y : {29, 33}) {
    canvas.Plot(left + 13, y, pal::stone3);
    canvas.Plot(left + 14, y, pal::stone2);
    canvas.Plot(left + 30, y, pal::stone2);
  }
}

void DrawPayout(Canvas& canvas) {
  // A slate in the middle of the wall, where no skull ever flies, telling the prize.
  DrawPanel(canvas, 111, 93, 36, 26);
  DrawTextCentred(canvas, 129, 98, "WIN", pal::bone2, pal::ink);
  DrawTextCentred(canvas, 129, 108, "390", pal::brass3, pal::ink);
}

void DrawBanner(Canvas& canvas, int x) {
  // A red banner on a brass rod, a skull sewn on it, its foot cut into two tails.
  Shape cloth(24, 50);
  cloth.Rect(0, 0, 24, 42);
  for (int i = 0; i < 7; ++i) {
    cloth.Span(42 + i, 0, 10 - i);
    cloth.Span(42 + i, 13 + i, 23);
  }
  PaintOutline(canvas, cloth, x, 13, pal::ink);
  for (int yy = 0; yy < 50; ++yy)
    for (int xx = 0; xx < 24; ++xx) {
      if (!cloth.At(xx, yy)) continue;
      Colour c = pal::ruby0;
      if (xx == 1 || xx == 22) c = pal::brass1;
      if (xx == 5 || xx == 12 || xx == 19) c = pal::ruby1;
      canvas.Plot(x + xx, 13 + yy, c);
    }
  Shape rod(30, 2);
  rod.Rect(0, 0, 30, 2);
  PaintOutline(canvas, rod, x - 3, 11, pal::ink);
  PaintBevel(canvas, rod, x - 3, 11, mat::gold);
  Stamp(canvas, x + 7, 20,
        {"..oooooo..", ".oLLLLLLo.", "oLLLLLLLMo", "oLooLMooMo", "oLooLMooMo", "oLLLMoLMMo",
         ".oMLLMMMo.", "..oLoLoo..", "...oooo..."},
        {{'o', pal::ink}, {'L', pal::bone2}, {'M', pal::bone1}});
  canvas.Fill(x + 3, 33, 18, 1, pal::brass1);
  canvas.Fill(x + 3, 35, 18, 1, pal::brass0);
}

void DrawFloor(Canvas& canvas) {
  const int y = board::floorY;
  DrawStoneWall(canvas, 0, y, board::width, 17, 32, 6, mat::stone, 5u);
  canvas.Fill(0, y, board::width, 1, pal::stone4);
  canvas.Fill(0, y + 17, board::width, board::height - y - 17, pal::ink);
  // Shadows of the cups on the floor.
  for (double centre : board::cupCentres) {
    Shape shadow(40, 4);
    shadow.Ellipse(20, 0.5, 13, 2.5);
    PaintFlat(canvas, shadow, board::cupsX + static_cast<int>(centre) - 20, y, pal::stone1);
  }
}

void DrawCreditsPanel(Canvas& canvas) {
  // As much slate before the label as after six digits, with the label's space from its
  // digits between.
  DrawPanel(canvas, 1, board::panelY, 103, board::panelHeight);
  DrawTextRight(canvas, board::creditsX - 5, board::creditsY, "CREDITS", pal::bone2, pal::ink);
}

void DrawKeyHint(Canvas& canvas) {
  // Two lines of lettering with their shadows, inside the panel's inner border.
  DrawPanel(canvas, 109, board::panelY, 144, board::panelHeight);
  const int first = board::panelY + 4, second = first + textHeight + 2;
  DrawText(canvas, 115, first, "< > CHOOSE A CUP", pal::bone2, pal::ink);
  DrawText(canvas, 115, second, "SPACE DROP", pal::brass2, pal::ink);
  DrawText(canvas, 189, second, "ESC END", pal::bone1, pal::ink);
}

}  // namespace

Canvas DrawBoard() {
  Canvas board(board::width, board::height, pal::stone0);
  DrawStoneWall(board, 0, 0, board::width, board::floorY, 20, 10, deepStone, 1u);
  DrawPillar(board, 0, 14);
  DrawPillar(board, board::width - 14, 14);
  DrawStoneWall(board, 0, 0, board::width, 10, 28, 10, mat::stone, 3u);
  board.Fill(0, 10, board::width, 1, pal::ink);
  DrawChute(board);
  DrawBanner(board, 24);
  DrawBanner(board, board::width - 48);
  LightAround(board, 7, 70, 22);
  LightAround(board, board::width - 7, 70, 22);
  DrawTorch(board, 7, 80);
  DrawTorch(board, board::width - 7, 80);
  DrawPayout(board);
  for (const auto& peg : board::pegs) DrawPeg(board, peg.skullX, peg.topY);
  DrawFloor(board);
  DrawCreditsPanel(board);
  DrawKeyHint(board);
  return board;
}
