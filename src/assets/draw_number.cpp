#include "assets/catalogue.h"
#include "shell/game_state.h"

void DrawNumber(const std::string& text, int x, int y) {
  for (char c : text) {
    // Only digits and '%' have a picture; anything else leaves its place empty.
    if ((c >= '0' && c <= '9') || c == '%') {
      int frame = c == '%' ? 10 : c - '0';
      DrawImage(game.imgFont, static_cast<float>(x), static_cast<float>(y), frame);
    }
    x += 16;
  }
}
