/*
 * Paints pixel pictures in two stages: a Shape collects which cells of a region a part covers,
 * then the Paint functions turn those cells into colours on a Canvas. Shape coordinates stay
 * local, and the offset (x, y) is added when plotting. Writes go through Canvas::Plot or
 * Shape::Set, which drop points outside, so the loops need no clipping of their own. Later paint
 * covers earlier paint, so the order of calls sets the layering.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

// Without the bounds test a point off the side would land in another row: on a canvas 256 wide,
// (-1, 1) has index 255, the last pixel of row 0.
void Canvas::Plot(int x, int y, Colour colour) {
  if (Inside(x, y)) pixels_[Index(x, y)] = colour;
}

void Canvas::Fill(int x, int y, int width, int height, Colour colour) {
  for (int row = y; row < y + height; ++row)
    for (int col = x; col < x + width; ++col) Plot(col, row, colour);
}

void Canvas::Paste(const Canvas& sprite, int x, int y) {
  for (int row = 0; row < sprite.Height(); ++row)
    for (int col = 0; col < sprite.Width(); ++col) {
      Colour c = sprite.At(col, row);
      if (!(c == pal::mask)) Plot(x + col, y + row, c);
    }
}

std::vector<uint8_t> Canvas::Rgb() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(pixels_.size() * 3);
  for (Colour c : pixels_) {
    bytes.push_back(c.r);
    bytes.push_back(c.g);
    bytes.push_back(c.b);
  }
  return bytes;
}

Shape::Shape(int width, int height)
    : width_(width), height_(height), cells_(static_cast<size_t>(width) * height, 0) {}

void Shape::Set(int x, int y, bool on) {
  if (Inside(x, y)) cells_[y * width_ + x] = on ? 1 : 0;
}

void Shape::Rect(int x, int y, int width, int height, bool on) {
  for (int row = y; row < y + height; ++row)
    for (int col = x; col < x + width; ++col) Set(col, row, on);
}

// Sampling at col + 0.5 keeps the result symmetric. With centre (2, 2) and radii 2, cell (0, 0)
// gives 0.5625 + 0.5625 and stays out, while (0, 1) gives 0.625 and is set.
void Shape::Ellipse(double cx, double cy, double rx, double ry, bool on) {
  for (int row = 0; row < height_; ++row)
    for (int col = 0; col < width_; ++col) {
      double u = (col + 0.5 - cx) / rx;
      double v = (row + 0.5 - cy) / ry;
      if (u * u + v * v <= 1.0) Set(col, row, on);
    }
}

void Shape::Rows(int x, int y, std::initializer_list<std::string_view> rows, int scale,
                 bool on) {
  int row = 0;
  for (std::string_view line : rows) {
    // Characters other than '#' leave their cells untouched, so patterns can be laid over one
    // another. At scale 3, column 2 covers x + 6 to x + 8.
    for (int col = 0; col < static_cast<int>(line.size()); ++col)
      if (line[col] == '#') Rect(x + col * scale, y + row * scale, scale, scale, on);
    ++row;
  }
}

void Shape::Span(int y, int x0, int x1, bool on) {
  for (int x = x0; x <= x1; ++x) Set(x, y, on);
}

void Shape::Merge(const Shape& other, int x, int y, bool on) {
  for (int row = 0; row < other.height_; ++row)
    for (int col = 0; col < other.width_; ++col)
      if (other.At(col, row)) Set(x + col, y + row, on);
}

// The ring has the same size as the shape, so a shape touching the edge of its region gets no line
// on that side; leave a margin of one cell.
Shape Shape::Ring(bool diagonal) const {
  Shape ring(width_, height_);
  for (int row = 0; row < height_; ++row)
    for (int col = 0; col < width_; ++col) {
      if (At(col, row)) continue;
      bool near = At(col - 1, row) || At(col + 1, row) || At(col, row - 1) || At(col, row + 1);
      if (diagonal)
        near = near || At(col - 1, row - 1) || At(col + 1, row - 1) || At(col - 1, row + 1) ||
               At(col + 1, row + 1);
      if (near) ring.Set(col, row);
    }
  return ring;
}

void PaintFlat(Canvas& canvas, const Shape& shape, int x, int y, Colour colour) {
  for (int row = 0; row < shape.Height(); ++row)
    for (int col = 0; col < shape.Width(); ++col)
      if (shape.At(col, row)) canvas.Plot(x + col, y + row, colour);
}

// The order of the tests decides the corners: top right comes out light, bottom left dark, and a
// part one pixel high is light throughout. Cells beyond the region count as uncovered.
Colour BevelShade(const Shape& shape, int x, int y, const Material& material) {
  if (!shape.At(x, y - 1)) return material.light;
  if (!shape.At(x, y + 1)) return material.dark;
  if (!shape.At(x - 1, y)) return material.light;
  if (!shape.At(x + 1, y)) return material.dark;
  return material.mid;
}

void PaintBevel(Canvas& canvas, const Shape& shape, int x, int y, const Material& material) {
  for (int row = 0; row < shape.Height(); ++row)
    for (int col = 0; col < shape.Width(); ++col) {
      if (!shape.At(col, row)) continue;
      canvas.Plot(x + col, y + row, BevelShade(shape, col, row, material));
    }
}

void PaintRound(Canvas& canvas, const Shape& shape, int x, int y, const Material& material) {
  int left = shape.Width(), right = -1, top = shape.Height(), bottom = -1;
  for (int row = 0; row < shape.Height(); ++row)
    for (int col = 0; col < shape.Width(); ++col)
      if (shape.At(col, row)) {
        left = std::min(left, col);
        right = std::max(right, col);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
      }
  // An empty shape leaves right at -1 and has no bounds to shade.
  if (right < 0) return;
  // Adding 1 takes in the last pixel's full width: columns 2 to 5 give centre 4 and radius 2.
  // Radii are therefore at least 0.5, never zero.
  double cx = (left + right + 1) / 2.0, cy = (top + bottom + 1) / 2.0;
  double rx = (right + 1 - left) / 2.0, ry = (bottom + 1 - top) / 2.0;
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) {
      if (!shape.At(col, row)) continue;
      double u = (col + 0.5 - cx) / rx, v = (row + 0.5 - cy) / ry;
      // Positive towards the upper left, with height counting more than side: u = v = -0.5 gives
      // 0.7, and the centre gives 0.
      double towardLight = -0.6 * u - 0.8 * v;
      Colour c = material.mid;
      // The silhouette test comes first, so an edge pixel stays dark even where the light would
      // reach it.
      if (!shape.At(col + 1, row) || !shape.At(col, row + 1) || towardLight < -0.45)
        c = material.dark;
      else if (towardLight > 0.3)
        c = material.light;
      canvas.Plot(x + col, y + row, c);
    }
}

void PaintOutline(Canvas& canvas, const Shape& shape, int x, int y, Colour colour,
                  bool diagonal) {
  PaintFlat(canvas, shape.Ring(diagonal), x, y, colour);
}

void PaintShadow(Canvas& canvas, const Shape& shape, int x, int y, int dx, int dy,
                 Colour colour) {
  // Skipping cells the shape covers lets the shadow be painted after the shape. It is plotted
  // straight to the canvas, so unlike the ring it may leave the shape's region.
  for (int row = 0; row < shape.Height(); ++row)
    for (int col = 0; col < shape.Width(); ++col)
      if (shape.At(col, row) && !shape.At(col + dx, row + dy))
        canvas.Plot(x + col + dx, y + row + dy, colour);
}

void Stamp(Canvas& canvas, int x, int y, std::initializer_list<std::string_view> rows,
           std::initializer_list<Ink> inks) {
  int row = 0;
  for (std::string_view line : rows) {
    for (int col = 0; col < static_cast<int>(line.size()); ++col) {
      char key = line[col];
      if (key == '.' || key == ' ') continue;
      // The first ink with a matching key wins. An unknown character throws, and pixels stamped
      // before it stay on the canvas.
      auto ink = std::find_if(inks.begin(), inks.end(), [key](const Ink& i) { return i.key == key; });
      if (ink == inks.end()) throw std::logic_error(std::string("no ink for '") + key + "'");
      canvas.Plot(x + col, y + row, ink->colour);
    }
    ++row;
  }
}
