// The sprites: skull, cups, ring, glare and digits.
#include "board_layout.h"
#include "pictures.h"
#include "pixel_font.h"
#include "props.h"

Canvas DrawSkull() {
  // The outline is fixed by the bounces. At the angles the skull meets the pegs (25 degrees
  // at the first, 65 at the second, 110 at the third) its lowest point must lie 8.5, 8 and
  // 8 pixels below its centre to land on each peg's top: hence 14 pixels wide, with the
  // temples and the jaw drawn in.
  Canvas skull(16, 16, pal::mask);
  Stamp(skull, 0, 0,
        {".....oooooo.....",
         "...ooWWLLLLoo...",
         "..oWWLLLLLLLMo..",
         "..oWLLLLLLLLMo..",
         ".oWLLLLLLLLLLMo.",
         ".oLLLLLLLLLLMMo.",
         ".oLDDDLLLLDDDMo.",
         ".oLDDDDLLDDDDMo.",
         ".oLDEDDLLDDEDMo.",
         ".oMLDDLLLLDDMSo.",
         ".oMLLLLDDLLMMSo.",
         ".oSMLLLDDLMMMSo.",
         "..oSMMMMMMMMSo..",
         "...oTdTdTdTdo...",
         "....oSMMMMSo....",
         ".....oooooo....."},
        {{'o', pal::ink}, {'W', pal::white}, {'L', pal::bone2}, {'M', pal::bone1},
         {'S', pal::bone0}, {'D', pal::ink}, {'E', pal::torch}, {'T', pal::bone2},
         {'d', pal::ink}});
  return skull;
}

Canvas DrawCups() {
  Canvas cups(board::cupsWidth, board::cupsHeight, pal::mask);
  for (double centre : board::cupCentres) DrawGoblet(cups, centre, 3);
  return cups;
}

Canvas DrawRing() {
  // A band of torchlight round the cup: bright in the middle, deepening to either side.
  Canvas ring(board::ringWidth, board::ringHeight, pal::mask);
  const Colour layers[] = {pal::ember, pal::flame, pal::torch};
  for (int layer = 0; layer < 3; ++layer) {
    Shape outer(board::ringWidth, board::ringHeight);
    RoundedRect(outer, layer, layer, board::ringWidth - 2 * layer, board::ringHeight - 2 * layer,
                11 - layer);
    Shape inner(board::ringWidth, board::ringHeight);
    RoundedRect(inner, layer + 1, layer + 1, board::ringWidth - 2 * layer - 2,
                board::ringHeight - 2 * layer - 2, 10 - layer);
    Shape line = outer;
    line.Merge(inner, 0, 0, false);
    PaintFlat(ring, line, 0, 0, layers[layer]);
  }
  // Sparks where the light gathers.
  for (auto [x, y] : {std::pair{20, 1}, std::pair{21, 1}, std::pair{4, 5}, std::pair{37, 5},
                      std::pair{4, 34}, std::pair{37, 34}})
    ring.Plot(x, y, pal::flameCore);
  return ring;
}

Canvas DrawGlare() {
  Canvas glare(21, 7, pal::mask);
  Stamp(glare, 0, 0,
        {".......", ".......", "...g...", "..gWg..", "...g...", ".......", "......."},
        {{'g', pal::brass3}, {'W', pal::white}});
  Stamp(glare, 7, 0,
        {".......", "...g...", "...W...", ".gWWWg.", "...W...", "...g...", "......."},
        {{'g', pal::brass3}, {'W', pal::white}});
  Stamp(glare, 14, 0,
        {"...g...", "...W...", ".g.W.g.", "gWWWWWg", ".g.W.g.", "...W...", "...g..."},
        {{'g', pal::brass3}, {'W', pal::white}});
  return glare;
}

Canvas DrawDigits() {
  Canvas digits(11 * digitCellWidth, digitCellHeight, pal::mask);
  const char order[] = "0123456789%";
  for (int cell = 0; cell < 11; ++cell) DrawDigitCell(digits, cell * digitCellWidth, 0, order[cell]);
  return digits;
}
