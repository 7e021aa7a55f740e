// The frame handed to the window system through SDL's window surface: on an X server and
// on Windows the window's own pixels, in a page the canvas, on Wayland a texture that SDL
// shows through a renderer of its own.
#include "hand_over.h"

#include <vector>

#include "target.h"

namespace sdl {

namespace {

// A window's fresh pixels are taken into the game's memory in one go rather than page by
// page as the frame first writes them (a 4K window's are 33 MB).
void TakeInPixels(SDL_Surface* surface) {
  if (const auto takeIn = TheTarget().takeInPixels) takeIn(surface);
}

// Where each colour byte of a 32-bit format sits (0, 8 or 16), none of them the same; false
// for a format whose colours are not whole bytes of it.
bool LayoutOf(Uint32 format, PixelLayout& layout) {
  int bits = 0;
  Uint32 red = 0, green = 0, blue = 0, alpha = 0;
  if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format) ||
      !SDL_PixelFormatEnumToMasks(format, &bits, &red, &green, &blue, &alpha)) {
    return false;
  }
  const auto shift = [](Uint32 mask) {
    for (int at : {0, 8, 16}) {
      if (mask == 0xFFu << at) return at;
    }
    return -1;
  };
  layout.red = shift(red);
  layout.green = shift(green);
  layout.blue = shift(blue);
  layout.black = alpha;  // no colour, all alpha where the format keeps any
  return layout.red >= 0 && layout.green >= 0 && layout.blue >= 0 && layout.red != layout.green &&
         layout.green != layout.blue && layout.red != layout.blue;
}

SDL_Rect Rect(const PixelBox& box) {
  return SDL_Rect{box.left, box.top, box.right - box.left, box.bottom - box.top};
}

// The window's surface, made at the first frame buffer asked for rather than as the display
// opens: a new window's first present (of black, handed as nothing where the window system
// paints its own) does not wait for a 4K window's 33 MB. Where the surface keeps a byte for
// each colour the frame is drawn straight into it; any other layout gets a buffer of the
// game's own, each box turned into the window's as it is handed (16 bits a pixel, say).
class WindowSurface final : public HandOver {
 public:
  WindowSurface(SDL_Window* window, ShowRects show) : window_(window), show_(std::move(show)) {}

  FrameBuffer Buffer() override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || !surface->pixels) return FrameBuffer{};
    FrameBuffer buffer;
    if (LayoutOf(surface->format->format, buffer.layout)) {
      own_.clear();
      if (surface->pixels != taken_) {
        taken_ = surface->pixels;
        TakeInPixels(surface);
      }
      buffer.pixels = static_cast<uint32_t*>(surface->pixels);
      buffer.pitch = surface->pitch / 4;
    } else {
      LayoutOf(SDL_PIXELFORMAT_ARGB8888, buffer.layout);
      const auto size = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h);
      if (own_.size() != size) own_.assign(size, buffer.layout.black);
      buffer.pixels = own_.data();
      buffer.pitch = surface->w;
    }
    buffer.width = surface->w;
    buffer.height = surface->h;
    return buffer;
  }

  bool Hand(const PixelBox& box) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    const SDL_Rect rect = Rect(box);
    if (!own_.empty()) {
      if (own_.size() != static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h)) return false;
      const auto* from = own_.data() + static_cast<ptrdiff_t>(box.top) * surface->w + box.left;
      auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(box.top) * surface->pitch +
                 static_cast<ptrdiff_t>(box.left) * surface->format->BytesPerPixel;
      if (SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_ARGB8888, from, surface->w * 4, surface->format->format,
                            to, surface->pitch) != 0) {
        return false;
      }
    }
    return show_(window_, &rect, 1) == 0;
  }

 private:
  SDL_Window* window_;
  ShowRects show_;
  void* taken_ = nullptr;        // the window's pixels last taken in
  std::vector<uint32_t> own_;    // the game's own pixels, where the window's layout is another
};

}  // namespace

std::unique_ptr<HandOver> MakeHandOver(SDL_Window* window, ShowRects show) {
  return std::make_unique<WindowSurface>(window, std::move(show));
}

}  // namespace sdl
