// The game's icon at every size a desktop asks for. A skull shrunk by averaging turns to a
// grey blur at 16 and 32 pixels, so those sizes are drawn pixel by pixel; 64 is the great
// skull of the title screen; the other sizes are whole multiples of a drawing, every pixel
// a square block, as crisp as the drawing itself.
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
    case 48: return Enlarged(DrawSmallSkull(skull16), 3);
    case 64: return DrawGreatSkullIcon();
    case 128: return Enlarged(DrawGreatSkullIcon(), 2);
    case 256: return Enlarged(DrawGreatSkullIcon(), 4);
    default: throw std::invalid_argument("no icon of " + std::to_string(size) + " pixels");
  }
}
