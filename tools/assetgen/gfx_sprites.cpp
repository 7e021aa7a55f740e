// The sprites: skull, cups, ring, glare and digits.
#include "board_layout.h"
#include "pictures.h"
#include "pixel_font.h"
#include "props.h"

Canvas DrawSkull() {
  // The outline is fixed by the bounces. At the angles the skull meets the pegs (25 degrees
  // at the first, 65 at the second, 110 at the third) its lowest point must lie 8.5, 8 and
  // 8 pixels below its centre to land on each peg's top: hence 14 pixels wide, with the
  // temples and the jaw drawn in. Turned, the face is sampled between the pixels as often as
  // on them: the embers are two pixels square and the sockets round them, the nose two
  // pixels clear of each socket, so that no turn loses an ember or runs an eye into the nose.
  Canvas skull(16, 16, pal::mask);
  Stamp(skull, 0, 0,
        {".....oooooo.....",
         "...ooWWLLLLoo...",
         "..oWWLLLLLLLMo..",
         "..oWLLLLLLLLMo..",
         ".oWLLLLLLLLLLMo.",
         ".oLLLLLLLLLLLMo.",
         ".oLDDDDLLDDDDMo.",
         ".oLDEEDLLDEEDMo.",
         ".oLDEEDLLDEEDMo.",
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
  // A ring of flame round the cup, glowing: its bright line, then a halo that dims outwards
  // by three of the palette's steps, and one step inwards.
  Canvas ring(board::ringWidth, board::ringHeight, pal::mask);
  const Colour layers[] = {pal::brassDeep, pal::ember, pal::torch, pal::flame, pal::torch};
  for (int layer = 0; layer < 5; ++layer) {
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
  // The line burns hottest at the top, where the light gathers, and at the corners.
  for (int x = 16; x < 26; ++x) ring.Plot(x, 3, pal::flameCore);
  for (int corner = 0; corner < 4; ++corner) {
    const int stepX = corner % 2 ? -1 : 1, stepY = corner / 2 ? -1 : 1;
    int x = corner % 2 ? board::ringWidth - 1 : 0, y = corner / 2 ? board::ringHeight - 1 : 0;
    for (int along = 0; along < board::ringHeight / 2 && !(ring.At(x, y) == pal::flame); ++along) {
      x += stepX;
      y += stepY;
    }
    if (ring.At(x, y) == pal::flame) ring.Plot(x, y, pal::flameCore);
  }
  // The ring passes behind the cup it frames: wherever any cup stands within it, at any of
  // the places it is drawn, it leaves the cup's own pixels alone.
  const Canvas cups = DrawCups();
  for (int ringX : board::ringXs)
    for (int y = 0; y < ring.Height(); ++y)
      for (int x = 0; x < ring.Width(); ++x) {
        const int cx = ringX + x - board::cupsX, cy = board::ringY + y - board::cupsY;
        if (cups.Inside(cx, cy) && !(cups.At(cx, cy) == pal::mask)) ring.Plot(x, y, pal::mask);
      }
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
