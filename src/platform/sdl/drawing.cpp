// Drawing on the open display: origin, scale, rotation, and picture frames as textures.
#include <cstring>
#include <vector>

#include "picture.h"
#include "platform.h"
#include "sdl_backend.h"

// A frame's textures on the display they were made for. Closing a display destroys its
// renderer and with it every texture, so only a copy of the current display owns them.
struct DisplayCopy {
  SDL_Texture* texture = nullptr;
  // A crisp frame drawn at a whole-number scale is drawn from a copy already at that scale:
  // the same pixels, without the software renderer's per-pixel scaling.
  SDL_Texture* magnified = nullptr;
  int magnification = 0;
  unsigned generation = 0;

  DisplayCopy(SDL_Texture* made, unsigned forGeneration)
      : texture(made), generation(forGeneration) {}
  DisplayCopy(const DisplayCopy&) = delete;
  DisplayCopy& operator=(const DisplayCopy&) = delete;
  ~DisplayCopy() {
    if (generation != sdl::display.generation || !sdl::display.renderer) return;
    SDL_DestroyTexture(texture);
    if (magnified) SDL_DestroyTexture(magnified);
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

// A frame with no transparent pixel is copied, not blended: the same pixels, at a fraction of
// the software renderer's cost.
bool Opaque(const std::vector<uint8_t>& rgba) {
  for (size_t a = 3; a < rgba.size(); a += 4) {
    if (rgba[a] != 255) return false;
  }
  return true;
}

// The window's own pixel layout, with alpha where the frame needs it: drawing into the
// window then converts nothing.
Uint32 CopyFormat(bool opaque) {
  const Uint32 window = SDL_GetWindowPixelFormat(sdl::display.window);
  int bits = 0;
  Uint32 red = 0, green = 0, blue = 0, alpha = 0;
  if (SDL_BYTESPERPIXEL(window) != 4 || SDL_ISPIXELFORMAT_INDEXED(window) ||
      !SDL_PixelFormatEnumToMasks(window, &bits, &red, &green, &blue, &alpha)) {
    return SDL_PIXELFORMAT_RGBA32;
  }
  if (opaque || alpha != 0) return window;
  const Uint32 withAlpha = SDL_MasksToPixelFormatEnum(32, red, green, blue, ~(red | green | blue));
  if (withAlpha == SDL_PIXELFORMAT_UNKNOWN) return SDL_PIXELFORMAT_RGBA32;
  return withAlpha;
}

SDL_Texture* NewTexture(const std::vector<uint8_t>& rgba, int width, int height, bool opaque) {
  Uint32 format = CopyFormat(opaque);
  SDL_Texture* texture = SDL_CreateTexture(sdl::display.renderer, format, SDL_TEXTUREACCESS_STATIC,
                                           width, height);
  if (!texture && format != SDL_PIXELFORMAT_RGBA32) {
    format = SDL_PIXELFORMAT_RGBA32;
    texture = SDL_CreateTexture(sdl::display.renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
  }
  if (!texture) return nullptr;
  const int pitch = width * 4;
  std::vector<uint8_t> converted(rgba.size());
  SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba.data(), pitch, format,
                    converted.data(), pitch);
  SDL_UpdateTexture(texture, nullptr, converted.data(), pitch);
  return texture;
}

// Crisp pictures draw a pixel wholly or not at all; smoothed ones blend their alpha.
std::vector<uint8_t> DrawnPixels(const Pixels& pixels, bool filtered) {
  std::vector<uint8_t> rgba = pixels.rgba;
  if (!filtered) {
    for (size_t a = 3; a < rgba.size(); a += 4) rgba[a] = rgba[a] >= alphaDrawn ? 255 : 0;
  }
  return rgba;
}

SDL_Texture* NewCopy(const std::vector<uint8_t>& rgba, int width, int height, bool filtered) {
  const bool opaque = Opaque(rgba);
  SDL_Texture* texture = NewTexture(rgba, width, height, opaque);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

std::shared_ptr<DisplayCopy> MakeCopy(const Pixels& pixels, bool filtered) {
  if (pixels.width <= 0 || pixels.height <= 0) return nullptr;
  SDL_Texture* texture =
      NewCopy(DrawnPixels(pixels, filtered), pixels.width, pixels.height, filtered);
  if (!texture) return nullptr;
  return std::make_shared<DisplayCopy>(texture, sdl::display.generation);
}

// Each pixel of a crisp frame as a block of times x times pixels.
SDL_Texture* MagnifiedCopy(const Pixels& pixels, int times) {
  const std::vector<uint8_t> rgba = DrawnPixels(pixels, false);
  const int width = pixels.width * times, height = pixels.height * times;
  std::vector<uint8_t> big(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = rgba.data() + static_cast<size_t>(y / times) * pixels.width * 4;
    uint8_t* to = big.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) std::memcpy(to + x * 4, from + (x / times) * 4, 4);
  }
  return NewCopy(big, width, height, false);
}

constexpr int mostMagnified = 8;
// A pre-scaled copy takes the square of its scale times the frame's memory: past this many
// pixels the frame is scaled as it is drawn instead.
constexpr int64_t largestMagnifiedPixels = 2048 * 2048;

bool WorthMagnifying(const Pixels& pixels, int times) {
  const int64_t pixelCount = static_cast<int64_t>(pixels.width) * pixels.height * times * times;
  return pixelCount <= largestMagnifiedPixels;
}

// The whole number the frame is scaled by on both axes, or 0 when it is not one.
int WholeScale() {
  const float scale = state.scaleX;
  if (scale != state.scaleY || state.rotation != 0.0f || scale < 2.0f ||
      scale > static_cast<float>(mostMagnified) || scale != static_cast<float>(static_cast<int>(scale))) {
    return 0;
  }
  return static_cast<int>(scale);
}

SDL_Texture* TextureOf(Frame& frame, int flags) {
  const bool filtered = (flags & imageFiltered) != 0;
  if (!frame.copy || frame.copyGeneration != sdl::display.generation) {
    frame.copy = MakeCopy(frame.pixels, filtered);
    frame.copyGeneration = sdl::display.generation;
  }
  DisplayCopy* copy = frame.copy.get();
  if (!copy) return nullptr;
  const int times = filtered ? 0 : WholeScale();
  if (times == 0) return copy->texture;
  // Tried once a scale, made or not: a copy that cannot be had is not asked for each frame.
  if (copy->magnification != times) {
    if (copy->magnified) SDL_DestroyTexture(copy->magnified);
    copy->magnified =
        WorthMagnifying(frame.pixels, times) ? MagnifiedCopy(frame.pixels, times) : nullptr;
    copy->magnification = times;
  }
  return copy->magnified ? copy->magnified : copy->texture;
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
  // The software renderer turns or mirrors a frame through copies of its own: only a frame
  // that needs it goes that way.
  if (state.rotation == 0.0f && !across.mirrored && !down.mirrored) {
    SDL_RenderCopyF(sdl::display.renderer, texture, nullptr, &where);
    return;
  }
  const SDL_FPoint handle{across.handle, down.handle};
  const int flip = (across.mirrored ? SDL_FLIP_HORIZONTAL : 0) | (down.mirrored ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(sdl::display.renderer, texture, nullptr, &where, state.rotation, &handle,
                    static_cast<SDL_RendererFlip>(flip));
}
