// The pixel canvas every picture is painted on, the one palette they all share, and the
// shapes and shading the painting is built from.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

struct Colour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

namespace pal {
inline constexpr Colour ink{12, 9, 22};  // outlines, the deepest shadow

// Night stone, darkest to lightest, and the stone warmed by torchlight.
inline constexpr Colour stone0{22, 20, 40};
inline constexpr Colour stone1{34, 31, 60};
inline constexpr Colour stone2{50, 45, 84};
inline constexpr Colour stone3{72, 64, 114};
inline constexpr Colour stone4{106, 98, 152};
inline constexpr Colour lit0{86, 54, 52};    // the stone's first warmth
inline constexpr Colour lit1{128, 76, 58};   // towards the ember
inline constexpr Colour lit2{178, 112, 64};  // towards the flame

inline constexpr Colour ember{118, 40, 26};
inline constexpr Colour torch{212, 96, 32};
inline constexpr Colour flame{252, 172, 58};
inline constexpr Colour flameCore{255, 236, 156};

inline constexpr Colour bone0{108, 92, 96};
inline constexpr Colour bone1{176, 162, 146};
inline constexpr Colour bone2{230, 220, 196};
inline constexpr Colour white{255, 252, 240};

inline constexpr Colour brassDeep{72, 38, 22};
inline constexpr Colour brass0{124, 72, 28};
inline constexpr Colour brass1{192, 128, 40};
inline constexpr Colour brass2{240, 188, 62};
inline constexpr Colour brass3{255, 234, 130};

inline constexpr Colour ruby0{112, 18, 44};
inline constexpr Colour ruby1{216, 52, 74};
inline constexpr Colour emerald0{16, 84, 72};
inline constexpr Colour emerald1{46, 172, 122};

inline constexpr Colour wood0{46, 28, 30};
inline constexpr Colour wood1{80, 48, 40};
inline constexpr Colour wood2{116, 72, 50};

// Not a colour of the art: the transparent parts of sprites.
inline constexpr Colour mask{255, 0, 255};

// Every colour above but the mask, for checking pictures against the palette.
inline constexpr Colour all[] = {
    ink,   stone0, stone1,    stone2, stone3,    stone4,    lit0,   lit1,   lit2,   ember,
    torch, flame,  flameCore, bone0,  bone1,     bone2,     white,  brassDeep,
    brass0, brass1, brass2,   brass3, ruby0,     ruby1,     emerald0, emerald1,
    wood0, wood1,  wood2};
}  // namespace pal

// Three shades of one material, lit from the upper left.
struct Material {
  Colour light;
  Colour mid;
  Colour dark;
};

namespace mat {
inline constexpr Material stone{pal::stone3, pal::stone2, pal::stone1};
inline constexpr Material bone{pal::bone2, pal::bone1, pal::bone0};
inline constexpr Material gold{pal::brass3, pal::brass2, pal::brass1};
inline constexpr Material brass{pal::brass2, pal::brass1, pal::brass0};
inline constexpr Material wood{pal::wood2, pal::wood1, pal::wood0};
inline constexpr Material ruby{pal::white, pal::ruby1, pal::ruby0};
inline constexpr Material emerald{pal::white, pal::emerald1, pal::emerald0};
}  // namespace mat

class Canvas {
 public:
  Canvas(int width, int height, Colour fill);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Colour At(int x, int y) const { return pixels_[Index(x, y)]; }

  // Points outside the canvas are ignored, so shapes may run over the edges.
  void Plot(int x, int y, Colour colour);
  void Fill(int x, int y, int width, int height, Colour colour);
  // Copies every pixel of sprite that is not the mask colour.
  void Paste(const Canvas& sprite, int x, int y);

  // Rows top to bottom, three bytes a pixel.
  std::vector<uint8_t> Rgb() const;

 private:
  int Index(int x, int y) const { return y * width_ + x; }

  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

// Which pixels of a region a part covers, before it is painted.
class Shape {
 public:
  Shape(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool At(int x, int y) const { return Inside(x, y) && cells_[y * width_ + x] != 0; }

  void Set(int x, int y, bool on = true);
  void Rect(int x, int y, int width, int height, bool on = true);
  // Pixels whose centres lie inside the ellipse.
  void Ellipse(double cx, double cy, double rx, double ry, bool on = true);
  // '#' marks a covered pixel; rows may be scaled up into blocks.
  void Rows(int x, int y, std::initializer_list<std::string_view> rows, int scale = 1,
            bool on = true);
  // A row from x0 to x1 inclusive.
  void Span(int y, int x0, int x1, bool on = true);
  // Adds (or with on false, cuts) another shape placed at (x, y).
  void Merge(const Shape& other, int x, int y, bool on = true);
  // The pixels next to the shape (with corners when diagonal is true), not in it.
  Shape Ring(bool diagonal) const;

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int width_;
  int height_;
  std::vector<uint8_t> cells_;
};

// Every covered pixel in one colour.
void PaintFlat(Canvas& canvas, const Shape& shape, int x, int y, Colour colour);
// Flat faces: a light upper and left edge, a dark lower and right edge. BevelShade is the
// shade of one pixel of the shape.
Colour BevelShade(const Shape& shape, int x, int y, const Material& material);
void PaintBevel(Canvas& canvas, const Shape& shape, int x, int y, const Material& material);
// Rounded bodies: light towards the upper left of the shape's bounds, dark towards the lower
// right, with the lower right silhouette always dark.
void PaintRound(Canvas& canvas, const Shape& shape, int x, int y, const Material& material);
// A one-pixel line around the shape.
void PaintOutline(Canvas& canvas, const Shape& shape, int x, int y, Colour colour,
                  bool diagonal = true);
// The shape's cast shadow: the shape moved by (dx, dy), where the shape itself is not.
void PaintShadow(Canvas& canvas, const Shape& shape, int x, int y, int dx, int dy,
                 Colour colour);

// Pixel art written out as rows of characters; '.' and ' ' leave the canvas as it is.
struct Ink {
  char key;
  Colour colour;
};
void Stamp(Canvas& canvas, int x, int y, std::initializer_list<std::string_view> rows,
           std::initializer_list<Ink> inks);
