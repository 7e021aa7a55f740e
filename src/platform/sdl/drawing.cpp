// Drawing on the open display: origin, scale, rotation, and picture frames as textures.
#include <vector>

#include "picture.h"
#include "platform.h"
#include "sdl_backend.h"

// A frame's texture on the display it was made for. Closing a display destroys its
// renderer and with it every texture, so only a copy of the current display owns one.
struct DisplayCopy {
  SDL_Texture* texture = nullptr;
  unsigned generation = 0;

  DisplayCopy(SDL_Texture* made, unsigned forGeneration)
      : texture(made), generation(forGeneration) {}
  DisplayCopy(const DisplayCopy&) = delete;
  DisplayCopy& operator=(const DisplayCopy&) = delete;
  ~DisplayCopy() {
    if (generation == sdl::display.generation && sdl::display.renderer) SDL_DestroyTexture(texture);
  }
};

namespace {

struct DrawingState {
  float originX = 0.0f, originY = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float rotation = 0.0f;
};
DrawingState state;

constexpr uint8_t alphaDrawn = 128;

// Crisp pictures draw a pixel wholly or not at all; smoothed ones blend their alpha.
std::shared_ptr<DisplayCopy> MakeCopy(const Pixels& pixels, bool filtered) {
  if (pixels.width <= 0 || pixels.height <= 0) return nullptr;
  SDL_Texture* texture = SDL_CreateTexture(sdl::display.renderer, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
  if (!texture) return nullptr;
  const int pitch = pixels.width * 4;
  if (filtered) {
    SDL_UpdateTexture(texture, nullptr, pixels.rgba.data(), pitch);
  } else {
    std::vector<uint8_t> masked = pixels.rgba;
    for (size_t a = 3; a < masked.size(); a += 4) masked[a] = masked[a] >= alphaDrawn ? 255 : 0;
    SDL_UpdateTexture(texture, nullptr, masked.data(), pitch);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return std::make_shared<DisplayCopy>(texture, sdl::display.generation);
}

SDL_Texture* TextureOf(Frame& frame, int flags) {
  if (!frame.copy || frame.copyGeneration != sdl::display.generation) {
    frame.copy = MakeCopy(frame.pixels, (flags & imageFiltered) != 0);
    frame.copyGeneration = sdl::display.generation;
  }
  return frame.copy ? frame.copy->texture : nullptr;
}

// One axis of a frame placed by its handle point: where it starts on screen, how long
// it is there, and where the handle falls inside it. A negative scale mirrors the frame.
struct Span {
  float start, length, handle;
  bool mirrored;
};

Span Place(float at, float size, float handle, float scale) {
  if (scale >= 0.0f) return {at - handle * scale, size * scale, handle * scale, false};
  const float inside = (size - handle) * -scale;
  return {at - inside, size * -scale, inside, true};
}

}  // namespace

namespace sdl {
void ResetDrawingState() { state = DrawingState{}; }
}  // namespace sdl

void SetOrigin(float x, float y) {
  state.originX = x;
  state.originY = y;
}

void SetScale(float x, float y) {
  state.scaleX = x;
  state.scaleY = y;
}

void SetRotation(float degrees) { state.rotation = degrees; }

void ClearScreen() {
  if (!sdl::display.renderer) return;
  SDL_SetRenderDrawColor(sdl::display.renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl::display.renderer);
}

void DrawImage(const ImageHandle& image, float x, float y, int frame) {
  if (!sdl::display.renderer || !image || frame < 0 ||
      frame >= static_cast<int>(image->frames.size())) {
    return;
  }
  Frame& drawn = image->frames[static_cast<size_t>(frame)];
  SDL_Texture* texture = TextureOf(drawn, image->flags);
  if (!texture) return;
  const Span across = Place(x + state.originX, static_cast<float>(drawn.pixels.width),
                            image->handleX, state.scaleX);
  const Span down = Place(y + state.originY, static_cast<float>(drawn.pixels.height),
                          image->handleY, state.scaleY);
  const SDL_FRect where{across.start, down.start, across.length, down.length};
  const SDL_FPoint handle{across.handle, down.handle};
  const int flip = (across.mirrored ? SDL_FLIP_HORIZONTAL : 0) | (down.mirrored ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(sdl::display.renderer, texture, nullptr, &where, state.rotation, &handle,
                    static_cast<SDL_RendererFlip>(flip));
}
