// The game's icon at every size a desktop asks for. A skull shrunk by averaging turns to a
// grey blur at 16 and 32 pixels, so those sizes are drawn pixel by pixel; 48 is the great
// skull drawn again for its grid; 64 is the great skull of the title screen; the larger
// sizes are whole multiples of it, every pixel a square block, as crisp as the drawing.
#include <stdexcept>
#include <string>
#include <vector>

#include "pictures.h"
#include "props.h"

namespace {

// The left half of a small skull, a row a line; the right half is its mirror, in shadow
// towards the outline (the light comes from the upper left, as on every picture).
//   o ink   W shine   a light bone   b bone   c dark bone   f an ember in the eye
struct HalfSkull {
  std::vector<std::string> rows;
  int shadeWidth;  // how far in from the right-hand outline the bone darkens
};

const HalfSkull skull16{{
                            "........",
                            "....oooo",
                            "..ooaaaa",
                            ".oaWaaaa",
                            ".oaaaaaa",
                            ".oaaaaaa",
                            ".oaoooaa",
                            ".oaofoaa",
                            ".obooobb",
                            ".obbbbbo",
                            "..obbbbo",
                            "..oaaaaa",
                            "...ocaca",
                            "...ooooo",
                            "...ocbcb",
                            "....oooo",
                        },
                        2};

const HalfSkull skull32{{
                            "................",
                            "................",
                            "........oooooooo",
                            "......ooaaaaaaaa",
                            ".....oaaaaaaaaaa",
                            "....oaaaWWaaaaaa",
                            "...oaaaWWWWaaaaa",
                            "...oaaaaWWaaaaaa",
                            "..oaaaaaaaaaaaaa",
                            "..oaaaaaaaaaaaaa",
                            "..oaaaaaaaaaaaaa",
                            "..obaaooooaaaaaa",
                            "..obaooooooaaaaa",
                            "..obaoooeoooaaaa",
                            "..obaooefeooaaaa",
                            "..obaoooeoooaaaa",
                            "..obbooooooaaaab",
                            "..obbbooooabbbbo",
                            "...obbbbbbbbbboo",
                            "...obbbbbbbbbooo",
                            "....obbbbbbbbbbb",
                            "....occbbbbbbbbb",
                            ".....ocaaaaaaaaa",
                            ".....ocacacacaca",
                            ".....ocacacacaca",
                            ".....ooooooooooo",
                            ".....ocbcbcbcbcb",
                            ".....occbbbbbbbb",
                            "......occccccccc",
                            ".......ooooooooo",
                            "................",
                            "................",
                        },
                        4};

// The shine is on the left alone; the bone darkens nearest the right-hand outline.
char InShadow(char key, int fromOutline, int shadeWidth) {
  if (key == 'W') return 'a';
  if (fromOutline >= shadeWidth) return key;
  switch (key) {
    case 'a': return 'b';
    case 'b': return fromOutline == 0 ? 'c' : 'b';
    default: return key;
  }
}

Canvas DrawSmallSkull(const HalfSkull& half) {
  const int size = static_cast<int>(half.rows.size());
  Canvas icon(size, size, pal::mask);
  for (int y = 0; y < size; ++y) {
    const std::string& left = half.rows[y];
    if (static_cast<int>(left.size()) * 2 != size)
      throw std::logic_error("a small icon's row is not half as wide as the icon is high");
    std::string row = left + std::string(left.rbegin(), left.rend());
    const int outline = static_cast<int>(row.find_last_of('o'));
    for (int x = size / 2; x < outline; ++x) {
      row[x] = InShadow(row[x], outline - 1 - x, half.shadeWidth);
    }
    Stamp(icon, 0, y, {row},
          {{'o', pal::ink}, {'W', pal::white}, {'a', pal::bone2}, {'b', pal::bone1},
           {'c', pal::bone0}, {'e', pal::torch}, {'f', pal::flame}});
  }
  return icon;
}

// A drawing half as large again, for a size between two drawings: every other pixel of it
// doubled, across and down, so that each stays a whole pixel of the drawing's colour.
HalfSkull HalfAgain(const HalfSkull& half) {
  HalfSkull larger{{}, half.shadeWidth * 3 / 2};
  for (size_t y = 0; y < half.rows.size() * 3 / 2; ++y) {
    const std::string& row = half.rows[y * 2 / 3];
    std::string wider;
    for (size_t x = 0; x < row.size() * 3 / 2; ++x) wider += row[x * 2 / 3];
    larger.rows.push_back(wider);
  }
  return larger;
}

// The great skull redrawn for 48 pixels, not shrunk: the same crown, sockets, nose and
// bite, each placed and sized on this grid so that every feature keeps whole pixels.
Canvas DrawSkull48() {
  constexpr int w = 48, h = 48;
  constexpr double mid = w / 2.0;
  Canvas icon(w, h, pal::mask);
  Shape head(w, h);
  head.Ellipse(mid, 18, 18, 16.5);
  RoundedRect(head, 11, 22, 26, 13, 4);
  RoundedRect(head, 14, 31, 20, 13, 4);
  PaintOutline(icon, head, 0, 0, pal::ink);
  Shape light(w, h), shade(w, h), shine(w, h);
  light.Ellipse(mid - 4, 12, 13, 10.5);
  shine.Ellipse(mid - 7.5, 7, 3.5, 2.2);
  shade.Rect(0, 0, w, h);
  shade.Ellipse(mid - 2, 18.5, 17.5, 18.5, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!head.At(x, y)) continue;
      Colour c = pal::bone1;
      if (shade.At(x, y) || (y >= 38 && x >= w / 2 + 2)) c = pal::bone0;
      if (light.At(x, y)) c = pal::bone2;
      if (shine.At(x, y)) c = pal::white;
      icon.Plot(x, y, c);
    }
  // Hollows under the cheekbones.
  for (double side : {-1.0, 1.0}) {
    Shape hollow(w, h);
    hollow.Ellipse(mid + side * 12.5, 31, 2.5, 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (hollow.At(x, y) && head.At(x, y)) icon.Plot(x, y, pal::bone0);
  }
  // Sockets with their embers.
  for (double side : {-1.0, 1.0}) {
    const double ex = mid + side * 10;
    Shape socket(w, h);
    socket.Ellipse(ex, 21, 5.5, 5);
    socket.Ellipse(ex - side * 1.3, 19, 4.3, 3.4);
    PaintOutline(icon, socket, 0, 0, pal::bone0, false);
    PaintFlat(icon, socket, 0, 0, pal::ink);
    Shape ember(w, h);
    ember.Ellipse(ex, 21, 2.3, 2.3);
    PaintFlat(icon, ember, 0, 0, pal::torch);
    Shape glow(w, h);
    glow.Ellipse(ex, 21, 1.3, 1.3);
    PaintFlat(icon, glow, 0, 0, pal::flame);
    icon.Plot(static_cast<int>(ex), 20, pal::white);
  }
  // The nose.
  Shape nose(w, h);
  nose.Span(25, w / 2 - 1, w / 2);
  nose.Span(26, w / 2 - 2, w / 2 + 1);
  nose.Span(27, w / 2 - 2, w / 2 + 1);
  nose.Span(28, w / 2 - 3, w / 2 + 2);
  nose.Set(w / 2 - 1, 28, false);
  nose.Set(w / 2, 28, false);
  PaintOutline(icon, nose, 0, 0, pal::bone0, false);
  PaintFlat(icon, nose, 0, 0, pal::ink);
  // The teeth above and below the bite.
  for (int y = 33; y <= 38; ++y)
    for (int x = w / 2 - 11; x < w / 2 + 11; ++x)
      if (head.At(x, y) && y != 35) icon.Plot(x, y, x < w / 2 + 3 ? pal::bone2 : pal::bone1);
  for (int i = -3; i <= 3; ++i) {
    const int tx = w / 2 + i * 3 - 1;
    icon.Fill(tx, 33, 1, 2, pal::bone0);
    icon.Fill(tx, 36, 1, 2, pal::bone0);
  }
  icon.Fill(w / 2 - 12, 32, 24, 1, pal::bone0);
  icon.Fill(w / 2 - 12, 35, 24, 1, pal::ink);
  icon.Fill(w / 2 - 9, 39, 18, 1, pal::bone0);
  // A crack across the crown.
  Stamp(icon, 29, 3, {"#...", ".#..", ".#..", "..#.", ".#.."}, {{'#', pal::bone0}});
  return icon;
}

Canvas DrawGreatSkullIcon() {
  Canvas icon(64, 64, pal::mask);
  DrawGreatSkull(icon, 32, 6);
  return icon;
}

Canvas Enlarged(const Canvas& drawing, int factor) {
  Canvas large(drawing.Width() * factor, drawing.Height() * factor, pal::mask);
  for (int y = 0; y < large.Height(); ++y)
    for (int x = 0; x < large.Width(); ++x) large.Plot(x, y, drawing.At(x / factor, y / factor));
  return large;
}

}  // namespace

Canvas DrawIcon(int size) {
  switch (size) {
    case 16: return DrawSmallSkull(skull16);
    case 24: return DrawSmallSkull(HalfAgain(skull16));
    case 32: return DrawSmallSkull(skull32);
    case 48: return DrawSkull48();
    case 64: return DrawGreatSkullIcon();
    case 128: return Enlarged(DrawGreatSkullIcon(), 2);
    case 256: return Enlarged(DrawGreatSkullIcon(), 4);
    default: throw std::invalid_argument("no icon of " + std::to_string(size) + " pixels");
  }
}
