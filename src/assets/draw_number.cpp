#include "assets/catalogue.h"
#include "shell/game_state.h"

namespace {
// The digit strip holds 0 to 9 in frames 0 to 9, then '%'.
constexpr int percentFrame = 10;
// Each character takes 8 picture pixels, drawn at twice their size.
constexpr int characterWidth = 16;
}  // namespace

void DrawNumber(const std::string& text, int x, int y) {
  for (char c : text) {
    // Only digits and '%' have a picture; anything else leaves its place empty.
    if ((c >= '0' && c <= '9') || c == '%') {
      int frame = c == '%' ? percentFrame : c - '0';
      DrawImage(game.imgFont, static_cast<float>(x), static_cast<float>(y), frame);
    }
    x += characterWidth;
  }
}
