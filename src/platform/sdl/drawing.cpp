// Drawing on the open display: origin, scale, rotation, and picture frames as textures.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "crisp_pixels.h"
#include "picture.h"
#include "scaled_pixels.h"
#include "platform.h"
#include "sdl_backend.h"

// A crisp frame turned to one angle, at the frame's own resolution, and its magnified copy.
struct TurnedCopy {
  SDL_Texture* texture = nullptr;
  SDL_Texture* magnified = nullptr;
  int magnification = 0;
  std::shared_ptr<const ScaledSource> scaled;  // for the backend's own scaling
  Pixels pixels;
  float handleX = 0.0f, handleY = 0.0f;
};

// A frame's textures on the display they were made for. Closing a display destroys its
// renderer and with it every texture, so only a copy of the current display owns them.
struct DisplayCopy {
  SDL_Texture* texture = nullptr;
  // A crisp frame is drawn from a copy magnified by the largest whole number within the
  // scale it is drawn at on the screen: at a whole scale the same pixels without the
  // software renderer's per-pixel scaling; at any other a smooth step of less than two
  // from it, so that every picture pixel comes out the same width (sharp bilinear).
  SDL_Texture* magnified = nullptr;
  int magnification = 0;
  // Where the backend scales pictures itself (sdl::OwnScaling), the frame's pixels ready
  // for it: a crisp frame is magnified by whole blocks and smoothed from there as it is
  // drawn, with no magnified copy kept.
  std::shared_ptr<const ScaledSource> scaled;
  // A crisp frame drawn turned: one copy for each angle it is drawn at.
  std::map<long, TurnedCopy> turned;
  unsigned generation = 0;

  DisplayCopy(SDL_Texture* made, unsigned forGeneration)
      : texture(made), generation(forGeneration) {}
  DisplayCopy(const DisplayCopy&) = delete;
  DisplayCopy& operator=(const DisplayCopy&) = delete;
  ~DisplayCopy() {
    if (generation != sdl::display.generation || !sdl::display.renderer) return;
    sdl::ReleaseTexture(texture);
    sdl::ReleaseTexture(magnified);
    ForgetTurns();
  }
  void ForgetTurns() {
    for (auto& [angle, turn] : turned) {
      sdl::ReleaseTexture(turn.texture);
      sdl::ReleaseTexture(turn.magnified);
    }
    turned.clear();
  }
};

namespace {

struct DrawingState {
  float originX = 0.0f, originY = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float rotation = 0.0f;
};
DrawingState state;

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

// Whether a large copy was made since the last frame was presented (see PresentFrame).
bool madeLargeCopy = false;
constexpr int64_t largeCopyBytes = int64_t{1} << 20;

SDL_Texture* NewTexture(const std::vector<uint8_t>& rgba, int width, int height, bool opaque) {
  if (int64_t{width} * height * 4 >= largeCopyBytes) madeLargeCopy = true;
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
  return filtered ? pixels.rgba : CrispPixels(pixels).rgba;
}

SDL_Texture* NewCopy(const std::vector<uint8_t>& rgba, int width, int height, bool filtered) {
  const bool opaque = Opaque(rgba);
  SDL_Texture* texture = NewTexture(rgba, width, height, opaque);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

SDL_Texture* MakeTexture(const Pixels& pixels, bool filtered) {
  if (pixels.width <= 0 || pixels.height <= 0) return nullptr;
  return NewCopy(DrawnPixels(pixels, filtered), pixels.width, pixels.height, filtered);
}

SDL_Texture* MagnifiedCopy(const Pixels& pixels, int times) {
  const Pixels big = Magnified(CrispPixels(pixels), times);
  return NewCopy(big.rgba, big.width, big.height, false);
}

// A magnified copy holds at most this many pixels; past it the smooth step grows instead.
constexpr int64_t mostMagnifiedPixels = int64_t{1} << 21;

// How a crisp frame of width x height drawn at scale is magnified for the screen: by
// times (1: not at all), then smoothly (sharp bilinear) unless that lands exactly.
struct Sharpening {
  int times = 1;
  bool smooth = false;
};

Sharpening SharpeningFor(float scale, int width, int height) {
  float screenX = 1.0f, screenY = 1.0f;
  SDL_RenderGetScale(sdl::display.renderer, &screenX, &screenY);
  Sharpening sharp;
  if (screenX != screenY || scale == 0.0f) return sharp;
  const float total = std::fabs(scale) * screenX;
  const int whole = static_cast<int>(std::floor(total + 0.001f));
  sharp.times = std::max(1, whole);
  while (sharp.times > 1 && int64_t{width} * height * sharp.times * sharp.times > mostMagnifiedPixels) {
    --sharp.times;
  }
  sharp.smooth = std::fabs(total - static_cast<float>(sharp.times)) > 0.001f;
  return sharp;
}

// The texture a crisp frame is drawn from at this sharpening, made when first needed.
SDL_Texture* SharpTexture(SDL_Texture* texture, SDL_Texture*& magnified, int& magnification,
                          const Pixels& pixels, const Sharpening& sharp) {
  SDL_Texture* drawn = texture;
  if (sharp.times > 1) {
    // Tried once a scale, made or not: a copy that cannot be had is not asked for each frame.
    if (magnification != sharp.times) {
      sdl::ReleaseTexture(magnified);
      magnified = MagnifiedCopy(pixels, sharp.times);
      magnification = sharp.times;
    }
    if (magnified) drawn = magnified;
  }
  if (drawn) SDL_SetTextureScaleMode(drawn, sharp.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return drawn;
}

// The frame's copy on the open display. Its texture is made when something is drawn from
// it (SDL draws the frame): a frame that the backend scales itself never needs one, and
// making it is most of a picture's first drawing. Null where the texture is wanted and
// cannot be made; tried again at the next draw.
DisplayCopy* CopyOf(Frame& frame, int flags, bool withTexture = true) {
  if (!frame.copy || frame.copyGeneration != sdl::display.generation) {
    frame.copy = std::make_shared<DisplayCopy>(nullptr, sdl::display.generation);
    frame.copyGeneration = sdl::display.generation;
  }
  if (withTexture && !frame.copy->texture) {
    frame.copy->texture = MakeTexture(frame.pixels, (flags & imageFiltered) != 0);
    if (!frame.copy->texture) return nullptr;
  }
  return frame.copy.get();
}

SDL_Texture* TextureOf(Frame& frame, int flags) {
  DisplayCopy* copy = CopyOf(frame, flags);
  if (!copy) return nullptr;
  if ((flags & imageFiltered) != 0) return copy->texture;
  const Sharpening sharp = SharpeningFor(state.scaleX, frame.pixels.width, frame.pixels.height);
  if (state.scaleX != state.scaleY) {
    SDL_SetTextureScaleMode(copy->texture, SDL_ScaleModeNearest);
    return copy->texture;
  }
  return SharpTexture(copy->texture, copy->magnified, copy->magnification, frame.pixels, sharp);
}

// Turns kept for one frame, one a distinct angle; a picture turned to ever new angles
// starts its collection again past this.
constexpr size_t mostTurns = 720;

// The crisp frame turned to the current rotation, mirrored as the scale says, sampled at
// fineness pixels a picture pixel.
TurnedCopy* TurnOf(Frame& frame, int flags, float handleX, float handleY, int fineness) {
  DisplayCopy* copy = CopyOf(frame, flags);
  if (!copy) return nullptr;
  float degrees = std::fmod(state.rotation, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  const bool across = state.scaleX < 0.0f, down = state.scaleY < 0.0f;
  const long key =
      (std::lround(degrees * 64.0f) * 4 + (across ? 1 : 0) + (down ? 2 : 0)) * 16 + fineness;
  auto found = copy->turned.find(key);
  if (found == copy->turned.end()) {
    if (copy->turned.size() >= mostTurns) copy->ForgetTurns();
    TurnedPixels turned =
        Turned(CrispPixels(frame.pixels), degrees, handleX, handleY, across, down, fineness);
    TurnedCopy made;
    made.texture = NewCopy(turned.pixels.rgba, turned.pixels.width, turned.pixels.height, false);
    made.pixels = std::move(turned.pixels);
    made.handleX = turned.handleX;
    made.handleY = turned.handleY;
    found = copy->turned.emplace(key, std::move(made)).first;
  }
  return found->second.texture ? &found->second : nullptr;
}

// The frame's pixels as the backend's own scaling takes them, made when first needed.
const std::shared_ptr<const ScaledSource>& ScaledOf(std::shared_ptr<const ScaledSource>& slot,
                                                    const Pixels& pixels, bool makeCrisp) {
  if (!slot) {
    const sdl::ScreenLayout layout = sdl::OwnScaling();
    slot = std::make_shared<const ScaledSource>(
        MakeScaledSource(makeCrisp ? CrispPixels(pixels) : pixels, layout.red, layout.green, layout.blue));
  }
  return slot;
}

// A picture of width x height drawn upright over `where` through the backend's own scaling,
// where it has one and the picture is scaled on the screen (one drawn pixel for pixel is
// SDL's plain copy, but in bands): crisp pictures magnified by the whole number within their
// scale, then smoothly (sharp bilinear); smoothed ones bilinearly. False where SDL draws it.
bool QueueOwnScaled(std::shared_ptr<const ScaledSource>& slot, const Pixels& pixels, bool crisp,
                    bool makeCrisp, const SDL_FRect& where, Mirroring mirror = {}) {
  if (!sdl::OwnScaling().own || pixels.width <= 0 || pixels.height <= 0) return false;
  float screenX = 1.0f, screenY = 1.0f;
  SDL_RenderGetScale(sdl::display.renderer, &screenX, &screenY);
  const float across = where.w * screenX / static_cast<float>(pixels.width);
  const float down = where.h * screenY / static_cast<float>(pixels.height);
  const bool pixelForPixel = std::fabs(across - 1.0f) * static_cast<float>(pixels.width) < 0.01f &&
                             std::fabs(down - 1.0f) * static_cast<float>(pixels.height) < 0.01f;
  if (pixelForPixel && !sdl::DrawsInBands()) return false;
  const int sharpness = crisp ? std::max(1, static_cast<int>(std::floor(std::min(across, down) + 0.001f))) : 1;
  sdl::QueueScaled(ScaledOf(slot, pixels, makeCrisp), where, sharpness, mirror, pixelForPixel);
  return true;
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

bool TakeLargeCopyMade() {
  const bool made = madeLargeCopy;
  madeLargeCopy = false;
  return made;
}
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
  sdl::QueueClear();
}

namespace {

// A crisp frame drawn turned is turned here, the way pixel artists turn pixel art, and
// drawn upright; SDL would turn it by sampling the nearest pixel at the screen's scale,
// which breaks its outline into blobs.
bool DrawTurnedCrisp(Frame& drawn, const Picture& image, float x, float y) {
  if ((image.flags & imageFiltered) != 0 || state.rotation == 0.0f ||
      std::fabs(state.scaleX) != std::fabs(state.scaleY) || state.scaleX == 0.0f) {
    return false;
  }
  // Turned at the game's own scale when it is a whole one: the game's course of a turning
  // picture is worked out in the pixels of its frame.
  const float gameScale = std::fabs(state.scaleX);
  const int fineness = gameScale >= 1.0f && gameScale == std::floor(gameScale) && gameScale <= 8.0f
                           ? static_cast<int>(gameScale)
                           : 1;
  TurnedCopy* turn = TurnOf(drawn, image.flags, image.handleX, image.handleY, fineness);
  if (!turn) return false;
  const float scale = gameScale / static_cast<float>(fineness);
  const SDL_FRect where{x + state.originX - turn->handleX * scale,
                        y + state.originY - turn->handleY * scale,
                        static_cast<float>(turn->pixels.width) * scale,
                        static_cast<float>(turn->pixels.height) * scale};
  if (QueueOwnScaled(turn->scaled, turn->pixels, true, false, where)) return true;
  const Sharpening sharp = SharpeningFor(scale, turn->pixels.width, turn->pixels.height);
  SDL_Texture* texture = SharpTexture(turn->texture, turn->magnified, turn->magnification,
                                      turn->pixels, sharp);
  sdl::QueueCopy(texture, where);
  return true;
}

}  // namespace

void DrawImage(const ImageHandle& image, float x, float y, int frame) {
  if (!sdl::display.renderer || !image || frame < 0 ||
      frame >= static_cast<int>(image->frames.size())) {
    return;
  }
  Frame& drawn = image->frames[static_cast<size_t>(frame)];
  if (DrawTurnedCrisp(drawn, *image, x, y)) return;
  const Span across = Place(x + state.originX, static_cast<float>(drawn.pixels.width),
                            image->handleX, state.scaleX);
  const Span down = Place(y + state.originY, static_cast<float>(drawn.pixels.height),
                          image->handleY, state.scaleY);
  const SDL_FRect where{across.start, down.start, across.length, down.length};
  const bool crisp = (image->flags & imageFiltered) == 0;
  if (state.rotation == 0.0f && !across.mirrored && !down.mirrored) {
    DisplayCopy* copy = CopyOf(drawn, image->flags, false);
    if (copy && QueueOwnScaled(copy->scaled, drawn.pixels, crisp, crisp, where)) return;
  } else if (sdl::DrawsInBands()) {
    // In bands the backend mirrors and turns pictures itself, each screen pixel from the
    // whole picture, as it scales them.
    DisplayCopy* copy = CopyOf(drawn, image->flags, false);
    if (!copy) return;
    const Mirroring mirror{across.mirrored, down.mirrored};
    if (state.rotation == 0.0f) {
      QueueOwnScaled(copy->scaled, drawn.pixels, crisp, crisp, where, mirror);
    } else {
      sdl::QueueTurned(ScaledOf(copy->scaled, drawn.pixels, crisp), where, state.rotation,
                       SDL_FPoint{across.handle, down.handle}, mirror, !crisp);
    }
    return;
  }
  SDL_Texture* texture = TextureOf(drawn, image->flags);
  if (!texture) return;
  // The software renderer turns or mirrors a frame through copies of its own: only a frame
  // that needs it goes that way.
  if (state.rotation == 0.0f && !across.mirrored && !down.mirrored) {
    sdl::QueueCopy(texture, where);
    return;
  }
  const SDL_FPoint handle{across.handle, down.handle};
  const int flip = (across.mirrored ? SDL_FLIP_HORIZONTAL : 0) | (down.mirrored ? SDL_FLIP_VERTICAL : 0);
  sdl::QueueCopyEx(texture, where, state.rotation, handle, static_cast<SDL_RendererFlip>(flip));
}
