// Drawing on the open display: origin, scale, rotation, and picture frames queued into the
// display's frame list, each ready in the pixels the display's frame buffer keeps.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "backend_state.h"
#include "crisp_pixels.h"
#include "picture.h"
#include "platform.h"
#include "scaled_pixels.h"
#include "sdl_backend.h"

// A crisp frame turned to one angle, at the frame's own resolution or finer.
struct TurnedCopy {
  Pixels pixels;
  std::shared_ptr<const ScaledSource> scaled;
  float handleX = 0.0f, handleY = 0.0f;
};

// A frame's pixels as the open display's frame buffer keeps them, made when first drawn: a
// display that opens may keep its colours in another order, and gets copies of its own.
struct DisplayCopy {
  // Crisp frames are made crisp first: a pixel drawn wholly or not at all.
  std::shared_ptr<const ScaledSource> scaled;
  // A crisp frame drawn turned: one copy for each angle it is drawn at.
  std::map<long, TurnedCopy> turned;
};

namespace {

using sdl::Display;
using sdl::DrawingState;

DisplayCopy& CopyOf(const Display& display, Frame& frame) {
  if (!frame.copy || frame.copyGeneration != display.generation) {
    frame.copy = std::make_shared<DisplayCopy>();
    frame.copyGeneration = display.generation;
  }
  return *frame.copy;
}

// The pixels as the display's frame buffer keeps them, made when first needed.
const std::shared_ptr<const ScaledSource>& ScaledOf(const Display& display, std::shared_ptr<const ScaledSource>& slot,
                                                    const Pixels& pixels, bool makeCrisp) {
  if (!slot) {
    // Where the frame buffer keeps each colour byte.
    const sdl::PixelLayout layout = display.handOver->Buffer().layout;
    slot = std::make_shared<const ScaledSource>(
        MakeScaledSource(makeCrisp ? CrispPixels(pixels) : pixels, layout.red, layout.green, layout.blue));
  }
  return slot;
}

// A picture of width x height drawn upright over `where`: crisp ones magnified by the whole
// number within their scale on the output, then smoothly (sharp bilinear); smoothed ones
// bilinearly; one that comes out at its own size pixel for pixel.
void QueueUpright(Display& display, std::shared_ptr<const ScaledSource>& slot, const Pixels& pixels, bool crisp,
                  bool makeCrisp, const sdl::FrameBox& where, Mirroring mirror = {}) {
  if (pixels.width <= 0 || pixels.height <= 0) return;
  const sdl::Placement placement = display.FramePlacement();
  const auto across = static_cast<float>(where.w * placement.scaleX / pixels.width);
  const auto down = static_cast<float>(where.h * placement.scaleY / pixels.height);
  const bool pixelForPixel = std::fabs(across - 1.0f) * static_cast<float>(pixels.width) < 0.01f &&
                             std::fabs(down - 1.0f) * static_cast<float>(pixels.height) < 0.01f;
  const int sharpness = crisp ? std::max(1, static_cast<int>(std::floor(std::min(across, down) + 0.001f))) : 1;
  display.frames.Scaled(ScaledOf(display, slot, pixels, makeCrisp), where, sharpness, mirror, pixelForPixel);
}

// Turns kept for one frame, one a distinct angle; a picture turned to ever new angles
// starts its collection again past this.
constexpr size_t mostTurns = 720;

// The crisp frame turned to the current rotation, mirrored as the scale says, sampled on
// the picture's own grid with the handle at (phaseX, phaseY) within a pixel (sixteenths).
TurnedCopy& TurnOf(const Display& display, const DrawingState& state, Frame& frame, float handleX, float handleY,
                   int phaseX, int phaseY) {
  DisplayCopy& copy = CopyOf(display, frame);
  float degrees = std::fmod(state.rotation, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  const bool across = state.scaleX < 0.0f, down = state.scaleY < 0.0f;
  const long key =
      ((std::lround(degrees * 64.0f) * 4 + (across ? 1 : 0) + (down ? 2 : 0)) * 16 + phaseX) * 16 +
      phaseY;
  auto found = copy.turned.find(key);
  if (found == copy.turned.end()) {
    if (copy.turned.size() >= mostTurns) copy.turned.clear();
    TurnedPixels turned = Turned(CrispPixels(frame.pixels), degrees, handleX, handleY, across, down,
                                 1, static_cast<float>(phaseX) / 16.0f, static_cast<float>(phaseY) / 16.0f);
    TurnedCopy made;
    made.pixels = std::move(turned.pixels);
    made.handleX = turned.handleX;
    made.handleY = turned.handleY;
    found = copy.turned.emplace(key, std::move(made)).first;
  }
  return found->second;
}

// One axis of a frame placed by its handle point: where it starts in the frame, how long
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

// A crisp frame drawn turned is turned here, the way pixel artists turn pixel art, and
// drawn upright; sampling the nearest pixel of the picture at the output's scale would break
// its outline into blobs.
bool DrawTurnedCrisp(Display& display, const DrawingState& state, Frame& drawn, const Picture& image, float x,
                     float y) {
  if ((image.flags & imageFiltered) != 0 || state.rotation == 0.0f ||
      std::fabs(state.scaleX) != std::fabs(state.scaleY) || state.scaleX == 0.0f) {
    return false;
  }
  // Turned in the picture's own pixels, on the grid the screens' pictures are drawn on from
  // the origin: the handle's place within a picture pixel there sets the turn's grid.
  const float scale = std::fabs(state.scaleX);
  auto phase = [scale](float at) {
    const float within = at / scale - std::floor(at / scale);
    return static_cast<int>(std::lround(within * 16.0f)) % 16;
  };
  TurnedCopy& turn = TurnOf(display, state, drawn, image.handleX, image.handleY, phase(x), phase(y));
  const sdl::FrameBox where{x + state.originX - turn.handleX * scale, y + state.originY - turn.handleY * scale,
                            static_cast<float>(turn.pixels.width) * scale,
                            static_cast<float>(turn.pixels.height) * scale};
  QueueUpright(display, turn.scaled, turn.pixels, true, false, where);
  return true;
}

}  // namespace

void SetOrigin(float x, float y) {
  DrawingState& state = sdl::TheBackend().drawing;
  state.originX = x;
  state.originY = y;
}

void SetScale(float x, float y) {
  DrawingState& state = sdl::TheBackend().drawing;
  state.scaleX = x;
  state.scaleY = y;
}

void SetRotation(float degrees) { sdl::TheBackend().drawing.rotation = degrees; }

void ClearScreen() {
  Display& display = sdl::TheBackend().display;
  if (display.window) display.frames.Clear();
}

void DrawImage(const ImageHandle& image, float x, float y, int frame) {
  sdl::Backend& backend = sdl::TheBackend();
  Display& display = backend.display;
  const DrawingState& state = backend.drawing;
  if (!display.window || !image || frame < 0 || frame >= static_cast<int>(image->frames.size())) {
    return;
  }
  Frame& drawn = image->frames[static_cast<size_t>(frame)];
  if (DrawTurnedCrisp(display, state, drawn, *image, x, y)) return;
  const Span across = Place(x + state.originX, static_cast<float>(drawn.pixels.width), image->handleX, state.scaleX);
  const Span down = Place(y + state.originY, static_cast<float>(drawn.pixels.height), image->handleY, state.scaleY);
  const sdl::FrameBox where{across.start, down.start, across.length, down.length};
  const bool crisp = (image->flags & imageFiltered) == 0;
  if (!crisp) display.frames.NoteSmoothed();
  const Mirroring mirror{across.mirrored, down.mirrored};
  DisplayCopy& copy = CopyOf(display, drawn);
  if (state.rotation == 0.0f) {
    QueueUpright(display, copy.scaled, drawn.pixels, crisp, crisp, where, mirror);
  } else {
    display.frames.Turned(ScaledOf(display, copy.scaled, drawn.pixels, crisp), where, state.rotation, across.handle,
                          down.handle, mirror, !crisp);
  }
}
