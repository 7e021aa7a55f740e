/*
 * Turns strings into pixels from three built-in faces: small lettering, scalable metal titles and
 * coin-coloured digits. A character is looked up in its face's table, its marked cells are added
 * to a Shape, and that shape is then painted on the canvas, shadow first and face last.
 * Right-aligned and centred text is measured first and then handed to the plain left-aligned
 * drawing. Measuring and drawing use the same advance from letter to letter, so a change to one
 * must be made to the other. A character its face lacks raises an exception while the shape is
 * being built, before anything of that string is painted.
 */
#include "pixel_font.h"

#include <array>
#include <stdexcept>
#include <string>

namespace {

// The height is part of the type, so the 7-row and 9-row faces share the code below. The width is
// simply the length of the row strings.
template <int Rows>
struct Glyph {
  // The key that Find compares exactly; lower case does not match upper case.
  char letter;
  // Views of string literals, which last as long as the program, so nothing is copied. '#' marks a
  // filled cell and any other character leaves a gap.
  std::array<std::string_view, Rows> rows;
};

// The text face: 5 x 7, strokes one pixel wide.
constexpr Glyph<7> textGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {':', {".....", "..#..", "..#..", ".....", "..#..", "..#..", "....."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", "..#..", "..#.."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'%', {"##..#", "##.#.", "...#.", "..#..", ".#...", ".#.##", "#..##"}},
    {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
    {'<', {"...#.", "..##.", ".###.", "####.", ".###.", "..##.", "...#."}},
    {'>', {".#...", ".##..", ".###.", ".####", ".###.", ".##..", ".#..."}},
};

// The display face: 7 x 9, strokes two pixels wide, with cut corners.
constexpr Glyph<9> titleGlyphs[] = {
    {'A', {"..###..", ".##.##.", "##...##", "##...##", "#######", "##...##", "##...##", "##...##",
           "##...##"}},
    {'D', {"#####..", "##..##.", "##...##", "##...##", "##...##", "##...##", "##...##", "##..##.",
           "#####.."}},
    {'E', {"#######", "##.....", "##.....", "##.....", "######.", "##.....", "##.....", "##.....",
           "#######"}},
    {'H', {"##...##", "##...##", "##...##", "##...##", "#######", "##...##", "##...##", "##...##",
           "##...##"}},
    {'L', {"##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....",
           "#######"}},
    {'N', {"##...##", "###..##", "####.##", "##.####", "##..###", "##...##", "##...##", "##...##",
           "##...##"}},
    {'O', {".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
           ".#####."}},
    {'Q', {".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", "##.####", "##..##.",
           ".###.##"}},
    {'R', {"######.", "##...##", "##...##", "##...##", "######.", "##.##..", "##..##.", "##...##",
           "##...##"}},
    {'S', {".######", "##.....", "##.....", "##.....", ".#####.", ".....##", ".....##", ".....##",
           "######."}},
    {'T', {"#######", "..###..", "..###..", "..###..", "..###..", "..###..", "..###..", "..###..",
           "..###.."}},
    {'U', {"##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
           ".#####."}},
    {'V', {"##...##", "##...##", "##...##", "##...##", "##...##", ".##.##.", ".##.##.", "..###..",
           "..###.."}},
};

// The digit face: 6 x 7, bold upright strokes, at the top left of its 7 x 8 cell; its
// shadow takes the last column and row. The game draws digits 8 pixels apart, so the faces
// of a number stand two pixels apart, as close as the letters of a label.
constexpr Glyph<7> digitGlyphs[] = {
    {'0', {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."}},
    {'1', {"..##..", ".###..", "..##..", "..##..", "..##..", "..##..", ".####."}},
    {'2', {".####.", "##..##", "....##", "...##.", "..##..", ".##...", "######"}},
    {'3', {"#####.", "....##", "....##", ".####.", "....##", "....##", "#####."}},
    {'4', {"...##.", "..###.", ".#.##.", "#..##.", "######", "...##.", "...##."}},
    {'5', {"######", "##....", "#####.", "....##", "....##", "##..##", ".####."}},
    {'6', {".####.", "##....", "##....", "#####.", "##..##", "##..##", ".####."}},
    {'7', {"######", "....##", "...##.", "..##..", ".##...", ".##...", ".##..."}},
    {'8', {".####.", "##..##", "##..##", ".####.", "##..##", "##..##", ".####."}},
    {'9', {".####.", "##..##", "##..##", ".#####", "....##", "....##", ".####."}},
    {'%', {"##...#", "##..##", "...##.", "..##..", ".##...", "##..##", "#...##"}},
};

// A linear search that returns a reference into the constant table, so the result stays valid
// after the call. Both template arguments are deduced from the table, and a new glyph needs no
// count updated. A missing letter throws instead of leaving a silent hole in a picture.
template <int Rows, size_t Count>
const Glyph<Rows>& Find(const Glyph<Rows> (&glyphs)[Count], char letter) {
  for (const auto& glyph : glyphs)
    if (glyph.letter == letter) return glyph;
  throw std::logic_error(std::string("no glyph for '") + letter + "'");
}

// Adds to the shape without clearing it, so letters can be gathered one after another. A marked
// cell becomes a square of scale by scale pixels: at scale 3, the cell in column 2 of row 4 fills
// 3 x 3 pixels from (x + 6, y + 12).
template <int Rows>
void AddGlyph(Shape& shape, int x, int y, const Glyph<Rows>& glyph, int scale) {
  for (int row = 0; row < Rows; ++row)
    for (int col = 0; col < static_cast<int>(glyph.rows[row].size()); ++col)
      if (glyph.rows[row][col] == '#') shape.Rect(x + col * scale, y + row * scale, scale, scale);
}

// Lays the whole string out in one shape, so that shadow and face can each be painted in a single
// pass. The added column also keeps the shape one pixel wide when the text is empty and its width
// is 0.
Shape TextShape(std::string_view text) {
  Shape shape(TextWidth(text) + 1, textHeight);
  int x = 0;
  for (char letter : text) {
    AddGlyph(shape, x, 0, Find(textGlyphs, letter), 1);
    x += textAdvance;
  }
  return shape;
}

// The lettering with a margin of two pixels all round, for its outline and shadow.
Shape TitleShape(std::string_view text, int scale, int gap) {
  // The 4 is the two-pixel margin on both sides. "RESULTS" at scale 2 and gap 4 measures 122 x 18,
  // giving a shape of 126 x 22.
  Shape shape(TitleWidth(text, scale, gap) + 4, 9 * scale + 4);
  int x = 2;
  for (char letter : text) {
    // The title face has no glyph for a space, so looking one up would throw; skipping it still
    // moves x on by a full letter.
    if (letter != ' ') AddGlyph(shape, x, 2, Find(titleGlyphs, letter), scale);
    x += 7 * scale + gap;
  }
  return shape;
}

}  // namespace

// The last letter's advance is cut by one pixel. Empty text is handled apart, as the formula would
// give -1.
int TextWidth(std::string_view text) {
  return text.empty() ? 0 : static_cast<int>(text.size()) * textAdvance - 1;
}

// (x, y) is the top left corner of the lettering. The shadow must be painted before the face, or
// it would cover parts of neighbouring strokes.
void DrawText(Canvas& canvas, int x, int y, std::string_view text, Colour face, Colour shadow) {
  Shape shape = TextShape(text);
  PaintShadow(canvas, shape, x, y, 1, 1, shadow);
  PaintFlat(canvas, shape, x, y, face);
}

// x is the column just after the measured width, so labels of different lengths given the same x
// end on a common edge.
void DrawTextRight(Canvas& canvas, int x, int y, std::string_view text, Colour face,
                   Colour shadow) {
  DrawText(canvas, x - TextWidth(text), y, text, face, shadow);
}

// The division rounds down: an odd width lies evenly about the column centreX, while an even one
// has one more column to the left of it than to the right.
void DrawTextCentred(Canvas& canvas, int centreX, int y, std::string_view text, Colour face,
                     Colour shadow) {
  DrawText(canvas, centreX - TextWidth(text) / 2, y, text, face, shadow);
}

// Measures the letters alone, without the outline, the shadow or the margin of TitleShape. There
// is one gap fewer than there are letters: "RESULTS" at scale 2 and gap 4 gives 7 * 18 - 4 = 122,
// so centring it on 128 starts it at 67.
int TitleWidth(std::string_view text, int scale, int gap) {
  if (text.empty()) return 0;
  return static_cast<int>(text.size()) * (7 * scale + gap) - gap;
}

// (x, y) is where the letters themselves begin; the outline and shadow reach beyond it, so leave
// room around the title. Painting goes from back to front: shadow, ink outline, then the metal
// faces pixel by pixel.
void DrawTitle(Canvas& canvas, int x, int y, std::string_view text, int scale, int gap,
               const Material& upper, const Material& lower, Colour shadow) {
  Shape letters = TitleShape(text, scale, gap);
  Shape outline = letters.Ring(true);
  // Letters and outline are joined so that the shadow is cast by the outlined silhouette; cast by
  // the letters alone, more of it would be hidden under the outline.
  Shape whole = letters;
  whole.Merge(outline, 0, 0);
  // Undoes the margin inside the shape, so that the letters land exactly on (x, y).
  int ox = x - 2, oy = y - 2;
  PaintShadow(canvas, whole, ox, oy, 1, 2, shadow);
  PaintFlat(canvas, outline, ox, oy, pal::ink);
  // A row of the shape, hence the 2 for the margin. At scale 3 it is 2 + 27 / 2 = 15: letter rows
  // 2 to 14 take the upper metal and rows 15 to 28 the lower, which gets the odd row.
  int middle = 2 + (9 * scale) / 2;
  for (int row = 0; row < letters.Height(); ++row)
    for (int col = 0; col < letters.Width(); ++col) {
      if (!letters.At(col, row)) continue;
      // The bevel is worked out on the whole lettering, not on each half. The test after it
      // replaces the shade with white at outer top corners: at scale 3 the top of an L is six
      // pixels wide, and its first and sixth turn white while the four between keep their bevel.
      // The margin keeps these neighbour lookups inside the shape.
      Colour c = BevelShade(letters, col, row, row < middle ? upper : lower);
      // Upper corners catch the light.
      if (!letters.At(col, row - 1) && (!letters.At(col - 1, row) || !letters.At(col + 1, row)))
        c = pal::white;
      canvas.Plot(ox + col, oy + row, c);
    }
}

// Paints one complete cell and replaces whatever was there. The order matters: the mask fill
// clears the cell, so it has to precede the shadow, and the face goes on last.
void DrawDigitCell(Canvas& canvas, int x, int y, char digit) {
  Shape shape(digitCellWidth, digitCellHeight);
  AddGlyph(shape, 0, 0, Find(digitGlyphs, digit), 1);
  canvas.Fill(x, y, digitCellWidth, digitCellHeight, pal::mask);
  PaintShadow(canvas, shape, x, y, 1, 1, pal::ink);
  // Bright at the top, deeper towards the foot, like polished coin metal.
  constexpr Colour bands[] = {pal::brass3, pal::brass3, pal::brass2, pal::brass2,
                              pal::brass2, pal::brass1, pal::brass1};
  // The loop covers the full cell, which is one row taller than the glyph, while there are just
  // seven bands. The glyph leaves that last row empty, so the test on the shape also keeps the
  // index within the bands; a taller digit face would need more of them.
  for (int row = 0; row < digitCellHeight; ++row)
    for (int col = 0; col < digitCellWidth; ++col)
      if (shape.At(col, row)) canvas.Plot(x + col, y + row, bands[row]);
}
