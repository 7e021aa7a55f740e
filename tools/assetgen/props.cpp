#include "props.h"

#include <algorithm>
#include <cmath>

// Each pixel centre is measured against the rectangle left after taking radius off every side, and
// kept if it is no further than radius away. With radius 4 the corner pixel is 3.5 off both ways,
// 24.5 against 16, and drops out; the next one along the diagonal gives 12.5 and stays. Pixels are
// only ever set, so calls can be merged into one shape.
void RoundedRect(Shape& shape, int x, int y, int width, int height, int radius) {
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      double dx = std::max({0.0, radius - (col + 0.5), (col + 0.5) - (width - radius)});
      double dy = std::max({0.0, radius - (row + 0.5), (row + 0.5) - (height - radius)});
      if (dx * dx + dy * dy <= radius * radius) shape.Set(x + col, y + row);
    }
}

// Centre 16 with half 2 runs from column 14 to 17, four pixels; centre 16.5 runs from 14 to 18,
// five. Both come out symmetric about the centre.
void SpanAround(Shape& shape, int y, double centre, int half) {
  shape.Span(y, static_cast<int>(std::floor(centre - half)),
             static_cast<int>(std::ceil(centre + half)) - 1);
}

namespace {

// The pixels of a shape that have all four neighbours in it.
Shape Interior(const Shape& shape) {
  // The result goes into a second shape, so a pixel dropped here does not make its neighbours drop
  // too.
  Shape inner(shape.Width(), shape.Height());
  for (int y = 0; y < shape.Height(); ++y)
    for (int x = 0; x < shape.Width(); ++x)
      if (shape.At(x, y) && shape.At(x - 1, y) && shape.At(x + 1, y) && shape.At(x, y - 1) &&
          shape.At(x, y + 1))
        inner.Set(x, y);
  return inner;
}

// A deterministic hash, for the small differences between otherwise equal things.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0) {
  // Unsigned arithmetic wraps, which is wanted here. Callers take several choices from different
  // bits or remainders of one result.
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// A coin lying flat, 7 x 4.
void DrawCoinFlat(Canvas& canvas, int x, int y, bool shaded) {
  if (shaded)
    Stamp(canvas, x, y, {".GGGGG.", "GBBBBBb", "bbbbbbd", ".ddddd."},
          {{'G', pal::brass2}, {'B', pal::brass1}, {'b', pal::brass0}, {'d', pal::brassDeep}});
  else
    Stamp(canvas, x, y, {".HHHHH.", "HGGGGGB", "bBBBBBb", ".bbbbb."},
          {{'H', pal::brass3}, {'G', pal::brass2}, {'B', pal::brass1}, {'b', pal::brass0}});
}

// One step of torchlight on stone: the night's blue gives way to the ember's and the
// flame's warmth.
Colour Lifted(Colour c) {
  if (c == pal::stone0) return pal::stone1;
  if (c == pal::stone1) return pal::stone2;
  if (c == pal::stone2) return pal::lit0;
  if (c == pal::stone3 || c == pal::lit0) return pal::lit1;
  if (c == pal::stone4 || c == pal::lit1) return pal::lit2;
  return c;
}

}  // namespace

void DrawStoneWall(Canvas& canvas, int x, int y, int width, int height, int blockWidth,
                   int blockHeight, const Material& stone, uint32_t seed) {
  canvas.Fill(x, y, width, height, pal::stone0);
  // The same stone with its tones moved one step down, ending in the mortar colour.
  const Material worn{stone.mid, stone.dark, pal::stone0};
  for (int row = 0; row * blockHeight < height; ++row) {
    int offset = (row % 2) * (blockWidth / 2);
    // Starts one block early, because odd rows are pushed right by half a block and would leave a
    // gap at the left edge.
    for (int col = -1; col * blockWidth - offset < width; ++col) {
      int bx = x + col * blockWidth + offset;
      int by = y + row * blockHeight;
      // Adding 8 keeps the column positive when col is -1.
      uint32_t h = Hash(seed, static_cast<uint32_t>(row), static_cast<uint32_t>(col + 8));
      Shape block(blockWidth - 1, blockHeight - 1);
      block.Rect(0, 0, blockWidth - 1, blockHeight - 1);
      // Chipped corners on some blocks.
      if (h & 1) block.Set(0, 0, false);
      if (h & 2) block.Set(blockWidth - 2, blockHeight - 2, false);
      Canvas piece(blockWidth - 1, blockHeight - 1, pal::mask);
      PaintBevel(piece, block, 0, 0, (h % 5 == 0) ? worn : stone);
      // Needs blockWidth above 8, or the remainder below has no valid range. The crack starts at
      // column 3 to blockWidth - 6 and moves sideways one pixel every two rows.
      if (h % 11 == 3) {
        // A hairline crack running down from the upper edge.
        int cx = 3 + static_cast<int>((h >> 8) % static_cast<uint32_t>(blockWidth - 8));
        int step = (h >> 4) & 1 ? 1 : -1;
        for (int i = 0; i < blockHeight / 2; ++i) piece.Plot(cx + step * (i / 2), 1 + i, worn.dark);
      }
      for (int py = 0; py < piece.Height(); ++py)
        for (int px = 0; px < piece.Width(); ++px) {
          int tx = bx + px, ty = by + py;
          // Blocks overhang the wall on its sides and bottom, so they are clipped to the wall here
          // rather than to the canvas.
          if (tx < x || ty < y || tx >= x + width || ty >= y + height) continue;
          Colour c = piece.At(px, py);
          // Pixels still in the mask colour, such as a chipped corner, let the mortar show
          // through.
          if (!(c == pal::mask)) canvas.Plot(tx, ty, c);
        }
    }
  }
}

void LightAround(Canvas& canvas, int cx, int cy, int radius) {
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if (!canvas.Inside(x, y)) continue;
      double dx = x + 0.5 - cx, dy = (y + 0.5 - cy) * 1.2;
      // The light falls off as it spreads: four narrow steps near the flame, wider ones
      // out to the edge, so no ring of it stands out as a disc.
      double d = std::sqrt(dx * dx + dy * dy) / radius;
      int steps = d < 0.18 ? 4 : d < 0.4 ? 3 : d < 0.68 ? 2 : d < 1.0 ? 1 : 0;
      Colour c = canvas.At(x, y);
      for (int i = 0; i < steps; ++i) c = Lifted(c);
      canvas.Plot(x, y, c);
    }
}

// The bowl goes over the top two rows of the bracket, so the two join without a seam. The flame
// ends on the row just above the bowl.
void DrawTorch(Canvas& canvas, int x, int y) {
  // Wall plate and bracket.
  Stamp(canvas, x - 2, y + 1,
        {"oBBBo", ".oBo.", ".oBo.", ".oBo.", "obbbo", "obBbo", "obbbo", ".ooo."},
        {{'o', pal::ink}, {'B', pal::brass1}, {'b', pal::brass0}});
  // Bowl.
  Stamp(canvas, x - 4, y - 2,
        {".ooooooo.", "oWHHHHHBo", "oBHHHBBbo", ".obBBBbo.", "..ooooo.."},
        {{'o', pal::ink}, {'W', pal::white}, {'H', pal::brass3}, {'B', pal::brass1},
         {'b', pal::brass0}});
  // Flame.
  Stamp(canvas, x - 4, y - 13,
        {"....o....", "...oto...", "...oto...", "..otfto..", "..otfto..", ".otffcto.",
         ".otfccfto", "otffccfto", "otfcccfto", "otfcWcfto", ".otfcfto."},
        {{'o', pal::ember}, {'t', pal::torch}, {'f', pal::flame}, {'c', pal::flameCore},
         {'W', pal::white}});
}

void DrawCoinStanding(Canvas& canvas, int x, int y) {
  Stamp(canvas, x, y,
        {"..bbb..", ".bHWGb.", "bHGGGBb", "bGGBGBb", "bGGGBBb", ".bBBBb.", "..bbb.."},
        {{'H', pal::brass3}, {'W', pal::white}, {'G', pal::brass2}, {'B', pal::brass1},
         {'b', pal::brass0}});
}

void DrawGem(Canvas& canvas, int x, int y, const Material& stone) {
  Stamp(canvas, x, y, {"..o..", ".oWmo", "ommmo", ".odo.", "..o.."},
        {{'o', pal::ink}, {'W', pal::white}, {'m', stone.mid}, {'d', stone.dark}});
}

void DrawCoinHeap(Canvas& canvas, int cx, int baseY, int halfWidth, int height, uint32_t seed) {
  // The mound: a broad hump with a few smaller ones on its slopes, dark between the coins.
  const int width = 2 * halfWidth + 8, tall = height + 8;
  // Four spare pixels on every side leave room for the outline and for humps that rise above the
  // main one. Local row tall - 4 falls on baseY.
  const int left = cx - halfWidth - 4, top = baseY - height - 4;
  Shape mound(width, tall);
  // Centred on the bottom edge of the shape, so only its upper half shows. Its top is at local row
  // 4, which is baseY - height on the canvas.
  mound.Ellipse(width / 2.0, tall, halfWidth, height + 4);
  for (int i = 0; i < 4; ++i) {
    uint32_t h = Hash(seed, 99, static_cast<uint32_t>(i));
    // Gives -0.3, -0.45, 0.3 and 0.45 of the half width, two humps on each slope. The square root
    // below sets their height on the curve of the mound, less three rows so that they bulge out of
    // it.
    double along = (i < 2 ? -1 : 1) * (0.3 + 0.15 * (i % 2));
    double hx = width / 2.0 + along * halfWidth;
    double rise = height * std::sqrt(1 - along * along);
    mound.Ellipse(hx, tall - rise + 3, 8 + h % 5, 5 + (h >> 4) % 3);
  }
  // Cuts the mound flat, so that its last row is the one above baseY.
  mound.Rect(0, tall - 4, width, 4, false);
  PaintOutline(canvas, mound, left, top, pal::ink);
  PaintFlat(canvas, mound, left, top, pal::brassDeep);
  // Coins in staggered courses from the top down, so nearer ones overlap; those towards
  // the lower right lie in the heap's own shadow.
  for (int course = 0; course * 3 < tall; ++course) {
    int shift = (course % 2) * 3;
    // Coins are 7 wide at steps of 6, and 4 tall at steps of 3, so they overlap before the jitter
    // moves them. Odd courses start half a step along.
    for (int x = -6 + shift; x < width; x += 6) {
      uint32_t h = Hash(seed, static_cast<uint32_t>(course), static_cast<uint32_t>(x + 16));
      int px = x + static_cast<int>(h % 3) - 1;
      int py = course * 3 + static_cast<int>((h >> 3) % 2);
      // The second row is a coin's widest; its two ends and its middle must be on the mound, or
      // the coin would hang in the air.
      if (!mound.At(px + 3, py + 1) || !mound.At(px, py + 1) || !mound.At(px + 6, py + 1))
        continue;
      // u runs from -1 to 1 across the heap and v from 0 to 1 down it. With the lowest threshold,
      // 0.75, a coin in the middle is shaded from v 0.83 and one at the right edge from 0.28,
      // while one at the left edge stays lit. The three thresholds make the edge of the shadow
      // ragged.
      double u = (px + 3.0 - width / 2.0) / halfWidth, v = (py + 1.0) / tall;
      bool shaded = 0.5 * u + 0.9 * v > 0.75 + 0.1 * ((h >> 6) % 3);
      DrawCoinFlat(canvas, left + px, top + py, shaded);
    }
  }
  // Coins on edge, rubies and emeralds, lying on the upper slopes.
  for (int i = 0; i < 14; ++i) {
    // Fourteen tries, not fourteen pieces: a spot that misses the mound is passed over. The test
    // six rows further down keeps the pieces off the bottom of the heap.
    uint32_t h = Hash(seed, 7, static_cast<uint32_t>(i));
    int px = 6 + static_cast<int>(h % static_cast<uint32_t>(width - 12));
    int py = static_cast<int>((h >> 8) % static_cast<uint32_t>(tall - 6));
    if (!mound.At(px, py) || !mound.At(px, py - 2) || !mound.At(px + 6, py + 6)) continue;
    if (i % 3 == 2)
      DrawGem(canvas, left + px, top + py, i % 2 ? mat::emerald : mat::ruby);
    else
      DrawCoinStanding(canvas, left + px, top + py - 3);
  }
}

void DrawGoblet(Canvas& canvas, double centre, int top) {
  // Half widths row by row from the rim down to the foot; the bowl stays wide to its last
  // rows so that a skull dropped into it vanishes below the rim.
  constexpr int halves[] = {13, 14, 14, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
                            13, 12, 12, 11, 10, 8,  5,  2,  3,  2,  4,  7,  8};
  constexpr int rows = static_cast<int>(sizeof halves / sizeof halves[0]);
  // Puts the centre at local 16 or 16.5, so the widest row, half 14, starts at column 2 and leaves
  // room for the outline.
  int left = static_cast<int>(std::floor(centre)) - 16;
  double local = centre - left;
  Shape body(34, rows + 2);
  for (int row = 0; row < rows; ++row) SpanAround(body, row + 1, local, halves[row]);
  PaintOutline(canvas, body, left, top, pal::ink);
  for (int row = 1; row <= rows; ++row) {
    int half = halves[row - 1];
    for (int col = 0; col < body.Width(); ++col) {
      if (!body.At(col, row)) continue;
      // Position across the row, from about -1 to 1, scaled by that row's own half width, so the
      // bands of light bend with the outline of bowl, stem and foot.
      double u = (col + 0.5 - local) / (half + 0.5);
      Colour c;
      if (row == 1)
        c = std::abs(u) < 0.8 ? pal::brassDeep : pal::brass2;  // the dark mouth
      else if (row == 2)
        c = u < 0.3 ? pal::brass3 : pal::brass2;  // the front of the lip
      else if (row == 3 || row == 8 || row == 16)
        c = u < -0.3 ? pal::brass1 : pal::brass0;  // lip shadow and engraved bands
      else if (u < -0.72)
        c = pal::brass1;
      else if (u < -0.3)
        c = pal::brass3;
      else if (u < 0.35)
        c = pal::brass2;
      else if (u < 0.8)
        c = pal::brass1;
      else
        c = pal::brass0;
      canvas.Plot(left + col, top + row, c);
    }
  }
  // A ruby on the front of the bowl.
  Shape setting(34, rows + 2);
  // Rows 10 to 13 sit between the engraved bands at 8 and 16, with room for the setting's outline.
  SpanAround(setting, 10, local, 1);
  SpanAround(setting, 11, local, 2);
  SpanAround(setting, 12, local, 2);
  SpanAround(setting, 13, local, 1);
  PaintOutline(canvas, setting, left, top, pal::brassDeep, false);
  PaintRound(canvas, setting, left, top, mat::ruby);
}

void DrawPeg(Canvas& canvas, double centre, int topY) {
  Shape peg(14, 10);
  int left = static_cast<int>(std::floor(centre)) - 6;
  double local = centre - left;
  constexpr int halves[] = {2, 3, 4, 4, 4, 4, 3, 2};
  for (int row = 0; row < 8; ++row) SpanAround(peg, row, local, halves[row]);
  // An iron rosette holds the peg to the wall.
  Shape plate(14, 14);
  // The plate is painted first, then the peg's shadow, then the peg, so the shadow falls on the
  // plate.
  plate.Ellipse(local, 6.5, 5.6, 5.6);
  PaintOutline(canvas, plate, left, topY - 1, pal::ink);
  PaintRound(canvas, plate, left, topY - 1, {pal::stone4, pal::stone3, pal::stone1});
  PaintShadow(canvas, peg, left, topY, 1, 1, pal::ink);
  PaintFlat(canvas, peg, left, topY, pal::brassDeep);
  // Only the interior turns gold, which leaves a rim of deep brass one pixel wide around the peg.
  Shape face = Interior(peg);
  PaintRound(canvas, face, left, topY, mat::gold);
  // The shine on the dome.
  int shineX = static_cast<int>(std::floor(centre)) - 2;
  canvas.Plot(shineX, topY + 2, pal::white);
}

void DrawChest(Canvas& canvas, int cx, int baseY) {
  const int width = 48, left = cx - width / 2;
  // The lid stands open on its hinge along the back of the rim, leaning back a little: its
  // inside faces the viewer, planks in a brass-bound frame, the straps of the body's bands
  // running up it. Its foot lies behind the hoard.
  constexpr int lidHeight = 19;
  const int lidTop = baseY - 20 - lidHeight + 1;
  Shape lid(width, lidHeight);
  for (int row = 0; row < lidHeight; ++row) {
    const int lean = (lidHeight - 1 - row) / 9;  // narrower towards the top, as it leans away
    lid.Span(row, lean, width - 1 - lean);
  }
  lid.Set(0, 0, false);
  lid.Set(width - 1, 0, false);
  lid.Set(1, 0, false);
  lid.Set(width - 2, 0, false);
  PaintOutline(canvas, lid, left, lidTop, pal::ink);
  PaintBevel(canvas, lid, left, lidTop, mat::brass);
  for (int row = 2; row < lidHeight; ++row) {
    const int lean = (lidHeight - 1 - row) / 9;
    const Colour plank = (row - 2) % 5 == 4 ? pal::wood0 : (row - 2) % 5 == 0 ? pal::wood2 : pal::wood1;
    canvas.Fill(left + lean + 2, lidTop + row, width - 4 - 2 * lean, 1, plank);
  }
  for (int x : {4, width - 8}) {
    canvas.Fill(left + x, lidTop + 2, 4, lidHeight - 2, pal::brass1);
    canvas.Fill(left + x + 3, lidTop + 2, 1, lidHeight - 2, pal::brass0);
    canvas.Fill(left + x, lidTop + 2, 1, lidHeight - 2, pal::brass2);
  }
  // The hoard inside, heaped above the rim.
  DrawCoinHeap(canvas, cx, baseY - 20, 23, 9, 41u);
  // The body: planks of oiled oak gone bronze in the lamplight, gold bands and the lock.
  Shape body(width, 20);
  body.Rect(0, 0, width, 20);
  PaintOutline(canvas, body, left, baseY - 20, pal::ink);
  PaintBevel(canvas, body, left, baseY - 20, {pal::brass1, pal::brass0, pal::brassDeep});
  for (int y : {6, 13}) {
    canvas.Fill(left + 1, baseY - 20 + y, width - 2, 1, pal::brassDeep);
    canvas.Fill(left + 1, baseY - 19 + y, width - 2, 1, pal::brass1);
  }
  Shape band(4, 20);
  band.Rect(0, 0, 4, 20);
  for (int x : {4, width - 8}) {
    PaintOutline(canvas, band, left + x, baseY - 20, pal::ink, false);
    PaintBevel(canvas, band, left + x, baseY - 20, mat::gold);
  }
  Shape rim(width, 3);
  rim.Rect(0, 0, width, 3);
  PaintBevel(canvas, rim, left, baseY - 20, mat::gold);
  Stamp(canvas, cx - 4, baseY - 15,
        {"oooooooo", "oHGGGGBo", "oGGooGBo", "oGGooGBo", "oGGGoGBo", "oBBBBBbo", "oooooooo"},
        {{'o', pal::ink}, {'H', pal::brass3}, {'G', pal::brass2}, {'B', pal::brass1},
         {'b', pal::brass0}});
  // The hinge's knuckles at the rim's back corners, where the lid turns.
  for (int x : {left - 2, left + width - 2})
    Stamp(canvas, x, baseY - 23, {".oo.", "oHGo", "oGBo", "oBbo"},
          {{'o', pal::ink}, {'H', pal::brass3}, {'G', pal::brass2}, {'B', pal::brass1},
           {'b', pal::brass0}});
}

void DrawPanel(Canvas& canvas, int x, int y, int width, int height) {
  Shape frame(width, height);
  RoundedRect(frame, 0, 0, width, height, 2);
  PaintOutline(canvas, frame, x, y, pal::ink, false);
  PaintBevel(canvas, frame, x, y, mat::brass);
  // Leaves two pixels of brass, then one of ink, with the slate starting three pixels in. Width
  // and height must be above 6 for any slate to remain.
  canvas.Fill(x + 2, y + 2, width - 4, height - 4, pal::ink);
  canvas.Fill(x + 3, y + 3, width - 6, height - 6, pal::stone0);
  for (auto [rx, ry] : {std::pair{x + 1, y + 1}, std::pair{x + width - 2, y + 1},
                        std::pair{x + 1, y + height - 2}, std::pair{x + width - 2, y + height - 2}})
    canvas.Plot(rx, ry, pal::brass3);
}

void DrawGreatSkull(Canvas& canvas, int cx, int top) {
  const int w = 48, h = 52;
  const double mid = w / 2.0;
  int left = cx - w / 2;
  Shape head(w, h);
  // Cranium, cheeks and jaw go into one shape, so the outline runs around the whole skull and not
  // between its parts.
  head.Ellipse(mid, 20, 21, 19.5);
  RoundedRect(head, w / 2 - 16, 26, 32, 15, 5);
  RoundedRect(head, w / 2 - 12, 36, 24, 14, 5);
  PaintOutline(canvas, head, left, top, pal::ink);
  // Lit from the upper left: a broad light crown, the far side and the chin in shadow.
  Shape light(w, h), shade(w, h), shine(w, h);
  light.Ellipse(mid - 5, 14, 15, 12.5);
  shine.Ellipse(mid - 9, 8, 4, 2.6);
  // The shade starts as the whole box, and an ellipse moved to the left is cut out of it. What
  // remains is a crescent on the right and everything from row 43 down. In the loop below, later
  // tests win, so light overrides shade and shine overrides both.
  shade.Rect(0, 0, w, h);
  shade.Ellipse(mid - 2.5, 21, 20.5, 21.5, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!head.At(x, y)) continue;
      Colour c = pal::bone1;
      if (shade.At(x, y) || (y >= 44 && x >= w / 2 + 2)) c = pal::bone0;
      if (light.At(x, y)) c = pal::bone2;
      if (shine.At(x, y)) c = pal::white;
      canvas.Plot(left + x, top + y, c);
    }
  // Hollows under the cheekbones.
  for (double side : {-1.0, 1.0}) {
    // The hollows reach past the cheeks, which end at column 39 on the right, so they are painted
    // only where the head is; otherwise they would mark the background.
    Shape hollow(w, h);
    hollow.Ellipse(mid + side * 14.5, 36.5, 3, 3.5);
    Shape cut(w, h);
    cut.Merge(hollow, 0, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (cut.At(x, y) && head.At(x, y)) canvas.Plot(left + x, top + y, pal::bone0);
  }

  // Eye sockets with embers burning in them.
  for (double side : {-1.0, 1.0}) {
    double ex = mid + side * 11.5;
    Shape socket(w, h);
    socket.Ellipse(ex, 24.5, 6.5, 5.8);
    // A second ellipse, higher and nearer the nose, tilts the socket. The ember, its glow and the
    // white spark are then painted over the ink from the largest to the smallest.
    socket.Ellipse(ex - side * 1.5, 22.0, 5.0, 4.0);
    PaintOutline(canvas, socket, left, top, pal::bone0, false);
    PaintFlat(canvas, socket, left, top, pal::ink);
    Shape ember(w, h);
    ember.Ellipse(ex, 24.5, 2.6, 2.6);
    PaintFlat(canvas, ember, left, top, pal::torch);
    Shape glow(w, h);
    glow.Ellipse(ex, 24.5, 1.6, 1.6);
    PaintFlat(canvas, glow, left, top, pal::flame);
    canvas.Plot(left + static_cast<int>(ex), top + 24, pal::white);
  }
  // The nose.
  Shape nose(w, h);
  nose.Span(30, w / 2 - 1, w / 2);
  nose.Span(31, w / 2 - 2, w / 2 + 1);
  nose.Span(32, w / 2 - 2, w / 2 + 1);
  nose.Span(33, w / 2 - 3, w / 2 + 2);
  nose.Span(34, w / 2 - 3, w / 2 + 2);
  // Takes the two middle columns out of the lower rows before painting, which leaves bone between
  // two nostrils.
  nose.Set(w / 2 - 1, 33, false);
  nose.Set(w / 2, 33, false);
  nose.Set(w / 2 - 1, 34, false);
  nose.Set(w / 2, 34, false);
  PaintOutline(canvas, nose, left, top, pal::bone0, false);
  PaintFlat(canvas, nose, left, top, pal::ink);
  // Teeth above and below the bite, lighter than the jaw that holds them.
  for (int y = 38; y <= 44; ++y)
    for (int x = w / 2 - 13; x < w / 2 + 13; ++x)
      if (head.At(x, y) && y != 41) canvas.Plot(left + x, top + y, x < w / 2 + 4 ? pal::bone2 : pal::bone1);
  // Dark lines every three pixels leave teeth two pixels wide, in rows 38 to 40 and 42 to 44. The
  // bite on row 41 is inked afterwards.
  for (int i = -4; i <= 4; ++i) {
    int tx = left + w / 2 + i * 3 - 1;
    canvas.Fill(tx, top + 38, 1, 3, pal::bone0);
    canvas.Fill(tx, top + 42, 1, 3, pal::bone0);
  }
  canvas.Fill(left + w / 2 - 14, top + 37, 28, 1, pal::bone0);
  canvas.Fill(left + w / 2 - 14, top + 41, 28, 1, pal::ink);
  canvas.Fill(left + w / 2 - 11, top + 45, 22, 1, pal::bone0);
  // A crack across the crown.
  Stamp(canvas, left + 29, top + 2, {"#...", ".#..", ".#..", "..#.", ".#..", ".#..", "..#."},
        {{'#', pal::bone0}});
}

void DrawBone(Canvas& canvas, double x0, double y0, double x1, double y1) {
  // Six pixels of margin hold a knob, which reaches at most 4.7 from the end of the bone, and its
  // outline.
  int left = static_cast<int>(std::min(x0, x1)) - 6, top = static_cast<int>(std::min(y0, y1)) - 6;
  int width = static_cast<int>(std::abs(x1 - x0)) + 13, height = static_cast<int>(std::abs(y1 - y0)) + 13;
  Shape bone(width, height);
  double length = std::hypot(x1 - x0, y1 - y0);
  // The two ends must differ, as the direction is divided by the length.
  double ux = (x1 - x0) / length, uy = (y1 - y0) / length;
  // The shaft is a row of small discs one pixel apart, which works at any angle. The last step may
  // stop short of the far end, where the knobs cover it.
  for (int i = 0; i <= static_cast<int>(length); ++i)
    bone.Ellipse(x0 + ux * i - left, y0 + uy * i - top, 1.9, 1.9);
  for (double end : {0.0, 1.0})
    for (double side : {-1.0, 1.0}) {
      // Each end gets two discs, set half a pixel inwards and 2.2 to either side of the shaft. A
      // bone from (10, 10) to (30, 10) has its left knobs at (10.5, 7.8) and (10.5, 12.2).
      double ex = x0 + (x1 - x0) * end - ux * (end == 0.0 ? -1 : 1) * 0.5;
      double ey = y0 + (y1 - y0) * end - uy * (end == 0.0 ? -1 : 1) * 0.5;
      bone.Ellipse(ex - uy * side * 2.2 - left, ey + ux * side * 2.2 - top, 2.5, 2.5);
    }
  PaintOutline(canvas, bone, left, top, pal::ink);
  PaintRound(canvas, bone, left, top, mat::bone);
}
