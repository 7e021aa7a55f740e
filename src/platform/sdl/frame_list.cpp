// The frame's draws, kept until its present, and drawn then only where they differ from the
// frame before. The software renderer draws into the window's own pixels, which hold the
// last frame from one present to the next: where this frame's list of clears and copies
// matches the last one's, those pixels are already right. The title changes only where a
// glint sparkles, and most frames not at all; each frame is presented all the same.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "scaled_pixels.h"
#include "sdl_backend.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace sdl {

namespace {

struct Draw {
  bool clear = false;  // a clear to black; the rest is unused
  SDL_Texture* texture = nullptr;
  SDL_FRect where{};
  bool turned = false;  // drawn with SDL_RenderCopyExF
  double angle = 0.0;
  SDL_FPoint centre{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
  SDL_BlendMode blendMode = SDL_BLENDMODE_NONE;
  int width = 0, height = 0;  // the texture's
  // Drawn by the backend's own scaling from these pixels, sharpness as DrawScaled takes it
  // (or turned as DrawTurned turns, smooth or not).
  std::shared_ptr<const ScaledSource> own;
  int sharpness = 1;
  Mirroring mirror;
  bool pixelForPixel = false;
  bool smooth = false;

  bool operator==(const Draw& other) const {
    if (clear || other.clear) return clear == other.clear;
    if (own || other.own) {
      return own == other.own && sharpness == other.sharpness && where.x == other.where.x &&
             where.y == other.where.y && where.w == other.where.w && where.h == other.where.h &&
             turned == other.turned && angle == other.angle && centre.x == other.centre.x &&
             centre.y == other.centre.y && mirror.across == other.mirror.across &&
             mirror.down == other.mirror.down && pixelForPixel == other.pixelForPixel &&
             smooth == other.smooth;
    }
    return texture == other.texture && where.x == other.where.x && where.y == other.where.y &&
           where.w == other.where.w && where.h == other.where.h && turned == other.turned &&
           angle == other.angle && centre.x == other.centre.x && centre.y == other.centre.y &&
           flip == other.flip && scaleMode == other.scaleMode && blendMode == other.blendMode;
  }
};

struct Box {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool empty = true;

  void Add(float x0, float y0, float x1, float y1) {
    if (empty) {
      *this = Box{x0, y0, x1, y1, false};
      return;
    }
    left = std::min(left, x0);
    top = std::min(top, y0);
    right = std::max(right, x1);
    bottom = std::max(bottom, y1);
  }
  bool Holds(const Box& other) const {
    return !empty && left <= other.left && top <= other.top && right >= other.right &&
           bottom >= other.bottom;
  }
  bool Meets(const Box& other) const {
    return !empty && !other.empty && left < other.right && other.left < right &&
           top < other.bottom && other.top < bottom;
  }
};

// Every frame pixel a draw may touch, a pixel more all round for the renderer's rounding at
// the screen's scale.
Box Reach(const Draw& draw) {
  Box box;
  const SDL_FRect& r = draw.where;
  if (!draw.turned || draw.angle == 0.0) {
    box.Add(r.x, r.y, r.x + r.w, r.y + r.h);
  } else {
    const double turn = draw.angle * std::numbers::pi / 180.0;
    const double c = std::cos(turn), s = std::sin(turn);
    const double px = r.x + draw.centre.x, py = r.y + draw.centre.y;
    for (const auto& [cx, cy] : {std::pair{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}}) {
      const double dx = cx - px, dy = cy - py;
      const auto x = static_cast<float>(px + dx * c - dy * s);
      const auto y = static_cast<float>(py + dx * s + dy * c);
      box.Add(x, y, x, y);
    }
  }
  box.left = std::floor(box.left) - 1;
  box.top = std::floor(box.top) - 1;
  box.right = std::ceil(box.right) + 1;
  box.bottom = std::ceil(box.bottom) + 1;
  return box;
}

std::vector<Draw> queued;  // this frame's, in order
std::vector<Draw> shown;   // the last frame drawn, while the window still holds it
bool shownValid = false;
// The window shows black by its own background (PaintsItsOwnBlack) and has been handed
// nothing since it opened but frames of clears: it looks as its pixels do wherever they were
// drawn, so a frame of clears alone hands nothing over and an uncovered window needs nothing.
bool ownBlack = false;
// Textures let go of while a list still names them: destroyed once none does.
std::vector<SDL_Texture*> released;

bool Names(const std::vector<Draw>& list, SDL_Texture* texture) {
  return std::any_of(list.begin(), list.end(), [&](const Draw& d) { return !d.clear && d.texture == texture; });
}

// Where SDL puts the frame on the window's pixels: the box it fills (the frame's size
// scaled up as far as it fits and centred, as SDL works it out) and its scale.
struct Screen {
  PixelBox frame;
  double scaleX = 1.0, scaleY = 1.0;
};

Screen ScreenNow() {
  SDL_Renderer* renderer = display.renderer;
  int width = 0, height = 0, logicalWidth = 0, logicalHeight = 0;
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  SDL_RenderGetLogicalSize(renderer, &logicalWidth, &logicalHeight);
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  Screen screen;
  screen.scaleX = scaleX;
  screen.scaleY = scaleY;
  screen.frame = PixelBox{0, 0, width, height};
  if (logicalWidth > 0 && logicalHeight > 0 && height > 0) {
    const float wanted = static_cast<float>(logicalWidth) / static_cast<float>(logicalHeight);
    const float real = static_cast<float>(width) / static_cast<float>(height);
    if (std::fabs(wanted - real) < 0.0001f) {
      // the frame fills the window
    } else if (wanted > real) {
      const auto tall = static_cast<int>(std::floor(static_cast<float>(logicalHeight) * scaleY));
      screen.frame.top = (height - tall) / 2;
      screen.frame.bottom = screen.frame.top + tall;
    } else {
      const auto wide = static_cast<int>(std::floor(static_cast<float>(logicalWidth) * scaleX));
      screen.frame.left = (width - wide) / 2;
      screen.frame.right = screen.frame.left + wide;
    }
  }
  return screen;
}

// While a box is drawn again, the window pixels SDL's clip to it lets through.
bool clipping = false;
PixelBox clipped;

PixelBox ClipOnScreen(const SDL_Rect& clip, const Screen& screen) {
  const PixelBox& frame = screen.frame;
  const int left = frame.left + static_cast<int>(std::floor(clip.x * screen.scaleX));
  const int top = frame.top + static_cast<int>(std::floor(clip.y * screen.scaleY));
  const int right = left + static_cast<int>(std::floor(clip.w * screen.scaleX));
  const int bottom = top + static_cast<int>(std::floor(clip.h * screen.scaleY));
  return PixelBox{std::max(left, frame.left), std::max(top, frame.top), std::min(right, frame.right),
                  std::min(bottom, frame.bottom)};
}

// A picture drawn by the backend's own scaling onto screen pixels (the window's, or a band).
void DrawOwn(const Draw& draw, const Screen& screen, const ScaleTarget& target, const PixelBox& clip) {
  const SDL_FRect& r = draw.where;
  double x = screen.frame.left + r.x * screen.scaleX, y = screen.frame.top + r.y * screen.scaleY;
  double w = r.w * screen.scaleX, h = r.h * screen.scaleY;
  if (draw.turned) {
    DrawTurned(*draw.own, x, y, w, h, draw.angle, x + draw.centre.x * screen.scaleX,
               y + draw.centre.y * screen.scaleY, draw.mirror, draw.smooth, target, clip);
    return;
  }
  if (draw.pixelForPixel) {
    x = std::floor(x);
    y = std::floor(y);
    w = draw.own->width;
    h = draw.own->height;
  }
  DrawScaled(*draw.own, x, y, w, h, draw.sharpness, target, clip, draw.mirror);
}

// A picture drawn by the backend's own scaling, straight into the window's pixels after
// what SDL has queued before it.
void RunScaled(const Draw& draw) {
  SDL_RenderFlush(display.renderer);
  SDL_Surface* surface = SDL_GetWindowSurface(display.window);
  if (!surface || surface->format->BytesPerPixel != 4) return;
  const Screen screen = ScreenNow();
  PixelBox clip = clipping ? clipped : screen.frame;
  clip.left = std::max(clip.left, 0);
  clip.top = std::max(clip.top, 0);
  clip.right = std::min(clip.right, surface->w);
  clip.bottom = std::min(clip.bottom, surface->h);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const ScaleTarget target{static_cast<uint32_t*>(surface->pixels), surface->pitch / 4};
  DrawOwn(draw, screen, target, clip);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void Run(const Draw& draw) {
  SDL_Renderer* renderer = display.renderer;
  if (draw.own) {
    RunScaled(draw);
    return;
  }
  if (draw.clear) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return;
  }
  SDL_SetTextureScaleMode(draw.texture, draw.scaleMode);
  SDL_SetTextureBlendMode(draw.texture, draw.blendMode);
  if (draw.turned) {
    SDL_RenderCopyExF(renderer, draw.texture, nullptr, &draw.where, draw.angle, &draw.centre, draw.flip);
  } else {
    SDL_RenderCopyF(renderer, draw.texture, nullptr, &draw.where);
  }
}

// Whether the draw comes out the same clipped as whole: a copy at the texture's own size on
// the screen. One that is scaled samples its texture from where the clip starts, not from
// where the copy starts.
bool ClipsExactly(const Draw& draw, float scaleX, float scaleY) {
  if (draw.own) return true;
  return std::fabs(draw.where.w * scaleX - static_cast<float>(draw.width)) < 0.01f &&
         std::fabs(draw.where.h * scaleY - static_cast<float>(draw.height)) < 0.01f;
}

// Only the damaged box is drawn again: cleared to black as the frame's clear left it, and
// every draw that reaches into it drawn over it in order, clipped to it.
void RunInside(const Box& damage) {
  SDL_Renderer* renderer = display.renderer;
  int width = 0, height = 0;
  SDL_RenderGetLogicalSize(renderer, &width, &height);
  const auto left = static_cast<int>(std::max(0.0f, damage.left));
  const auto top = static_cast<int>(std::max(0.0f, damage.top));
  const auto right = static_cast<int>(std::min(static_cast<float>(width), damage.right));
  const auto bottom = static_cast<int>(std::min(static_cast<float>(height), damage.bottom));
  if (right <= left || bottom <= top) return;
  const SDL_Rect clip{left, top, right - left, bottom - top};
  SDL_RenderSetClipRect(renderer, &clip);
  clipping = true;
  clipped = ClipOnScreen(clip, ScreenNow());
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  // Under a picture without transparent pixels that is drawn first only its surround needs
  // the black (the title's picture covers nearly all the box a glint grows to).
  const auto first = std::find_if(queued.begin(), queued.end(), [&](const Draw& d) {
    return !d.clear && Reach(d).Meets(damage);
  });
  if (first != queued.end() && !first->turned && first->blendMode == SDL_BLENDMODE_NONE) {
    // The surround overlaps the picture by a pixel for the rounding at the screen's scale.
    const SDL_FRect& r = first->where;
    const int x0 = std::clamp(static_cast<int>(std::ceil(r.x)) + 1, left, right);
    const int y0 = std::clamp(static_cast<int>(std::ceil(r.y)) + 1, top, bottom);
    const int x1 = std::clamp(static_cast<int>(std::floor(r.x + r.w)) - 1, x0, right);
    const int y1 = std::clamp(static_cast<int>(std::floor(r.y + r.h)) - 1, y0, bottom);
    const SDL_Rect surround[] = {{left, top, right - left, y0 - top},
                                 {left, y1, right - left, bottom - y1},
                                 {left, y0, x0 - left, y1 - y0},
                                 {x1, y0, right - x1, y1 - y0}};
    for (const SDL_Rect& strip : surround) {
      if (strip.w > 0 && strip.h > 0) SDL_RenderFillRect(renderer, &strip);
    }
  } else {
    SDL_RenderFillRect(renderer, &clip);
  }
  for (const Draw& draw : queued) {
    if (!draw.clear && Reach(draw).Meets(damage)) Run(draw);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  clipping = false;
}

// ---- The frame drawn in bands (DrawsInBands) ----

BandSink* testSink = nullptr;
int testRows = 0;
// Bands where the window's pixels take this much or more: 1920 x 1080 takes 8 MB, a
// 640 x 480 window 1.2 MB (its frames go SDL's way, as drawn by SDL's software renderer).
constexpr int64_t bandsFromBytes = int64_t{4} << 20;
// A band holds about this many pixels (a megabyte): 68 rows of a 4K screen, 136 of 1080p.
constexpr int bandPixels = 1 << 18;
std::vector<uint32_t> band;
BandSink* frameSink = nullptr;  // the sink of the frame last drawn in bands
PixelBox heldBand;              // its last band, drawn and not yet handed
bool holding = false;
bool frameInBands = false;  // the frame last drawn went in bands
bool shownInBands = false;  // the window shows `shown` as drawn in bands, not SDL's pixels

// The open display's X window's sink, made at its first frame in bands. Not let go of at
// exit (by then SDL may have closed the connection), only as the display closes.
BandSink* windowBands = nullptr;
unsigned bandsFor = 0;
bool bandsTried = false;

void ForgetWindowBands() {
  delete windowBands;
  windowBands = nullptr;
  bandsTried = false;
}

BandSink* WindowBands() {
  if (!bandsTried || bandsFor != display.generation) {
    ForgetWindowBands();
    bandsTried = true;
    bandsFor = display.generation;
    const ScreenLayout layout = OwnScaling();
    if (display.window && layout.own) windowBands = MakeWindowBands(display.window, layout.red, layout.green, layout.blue);
  }
  return windowBands && !WindowBandsRefused() ? windowBands : nullptr;
}

BandSink* Sink() { return testSink ? testSink : WindowBands(); }

bool BandsOn() {
  if (!display.renderer || !OwnScaling().own) return false;
  if (testSink) return true;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(display.renderer, &width, &height);
  if (int64_t{width} * height * 4 < bandsFromBytes) return false;
  return WindowBands() != nullptr;
}

// A list every draw of which the backend draws itself, and which does not build on what
// the window held before it.
bool Bandable(const std::vector<Draw>& list) {
  return (list.empty() || list.front().clear) &&
         std::all_of(list.begin(), list.end(), [](const Draw& d) { return d.clear || d.own; });
}

// Whether this frame is drawn in bands. Where the last frame went in bands, the window
// shows its list drawn whole and SDL's pixels hold nothing of it: a frame with nothing drawn
// in it is that list again (where the window system has lost the window's pixels, they are
// drawn again from it), and one that does not start with a clear is drawn over it, in
// bands or SDL's way. Frames that never clear stay in bands up to a length of their lists.
constexpr size_t mostDrawsInBands = 4096;

bool InBands() {
  if (shownInBands && (queued.empty() || !queued.front().clear)) {
    queued.insert(queued.begin(), shown.begin(), shown.end());
  }
  return BandsOn() && queued.size() <= mostDrawsInBands && Bandable(queued);
}

// One band of the window drawn afresh from the frame's whole list: black (the list starts
// with a clear, or is empty and the window shows its own black), then every draw clipped
// to the band.
void DrawBand(const std::vector<Draw>& list, const Screen& screen, const PixelBox& box) {
  const int pitch = box.right - box.left;
  const auto size = static_cast<size_t>(pitch) * static_cast<size_t>(box.bottom - box.top);
  const uint32_t black = OwnScaling().black;
  const ScaleTarget target{band.data(), pitch, box.left, box.top};
  const PixelBox inFrame{std::max(box.left, screen.frame.left), std::max(box.top, screen.frame.top),
                         std::min(box.right, screen.frame.right), std::min(box.bottom, screen.frame.bottom)};
  std::fill(band.begin(), band.begin() + static_cast<ptrdiff_t>(size), black);
  for (size_t i = 0; i < list.size(); ++i) {
    const Draw& draw = list[i];
    if (draw.clear) {
      if (i > 0) std::fill(band.begin(), band.begin() + static_cast<ptrdiff_t>(size), black);
    } else if (inFrame.left < inFrame.right && inFrame.top < inFrame.bottom) {
      DrawOwn(draw, screen, target, inFrame);
    }
  }
}

// The frame's area of the window drawn band by band into the one buffer: each band is
// handed over as the next is started, the last at the frame's present (HandBands).
void DrawAreaInBands(const std::vector<Draw>& list, const PixelBox& area) {
  if (area.right <= area.left || area.bottom <= area.top) return;
  const Screen screen = ScreenNow();
  const int width = area.right - area.left;
  const int rows = std::min(area.bottom - area.top, testRows > 0 ? testRows : std::max(1, bandPixels / width));
  band.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
  for (int top = area.top; top < area.bottom; top += rows) {
    if (holding) frameSink->Take(band.data(), heldBand.right - heldBand.left, heldBand);
    heldBand = PixelBox{area.left, top, area.right, std::min(top + rows, area.bottom)};
    DrawBand(list, screen, heldBand);
    holding = true;
  }
}

void Describe(Draw& draw) {
  SDL_GetTextureScaleMode(draw.texture, &draw.scaleMode);
  SDL_GetTextureBlendMode(draw.texture, &draw.blendMode);
  SDL_QueryTexture(draw.texture, nullptr, nullptr, &draw.width, &draw.height);
}

void Queue(const Draw& draw) {
  if (display.renderer) queued.push_back(draw);
}

}  // namespace

void QueueClear() {
  Draw clear;
  clear.clear = true;
  Queue(clear);
}

void QueueCopy(SDL_Texture* texture, const SDL_FRect& where) {
  Draw draw;
  draw.texture = texture;
  draw.where = where;
  Describe(draw);
  Queue(draw);
}

void QueueCopyEx(SDL_Texture* texture, const SDL_FRect& where, double angle, const SDL_FPoint& centre,
                 SDL_RendererFlip flip) {
  Draw draw;
  draw.texture = texture;
  draw.where = where;
  draw.turned = true;
  draw.angle = angle;
  draw.centre = centre;
  draw.flip = flip;
  Describe(draw);
  Queue(draw);
}

// Worked out once for each display: the window's pixels keep their layout while it is open.
ScreenLayout OwnScaling() {
  static ScreenLayout layout;
  static unsigned madeFor = 0;
  static bool made = false;
  if (made && madeFor == display.generation) return layout;
  made = true;
  madeFor = display.generation;
  layout = ScreenLayout{};
  // In a page the browser scales the canvas; the frame is drawn as SDL draws it.
  if (CanvasInPage() || !display.renderer || !display.retained) return layout;
  const Uint32 format = SDL_GetWindowPixelFormat(display.window);
  int bits = 0;
  Uint32 red = 0, green = 0, blue = 0, alpha = 0;
  if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format) ||
      !SDL_PixelFormatEnumToMasks(format, &bits, &red, &green, &blue, &alpha)) {
    return layout;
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
  layout.own = layout.red >= 0 && layout.green >= 0 && layout.blue >= 0 && layout.red != layout.green &&
               layout.green != layout.blue && layout.red != layout.blue;
  layout.black = alpha;  // as SDL clears: no colour, all alpha where the window keeps any
  return layout;
}

void QueueScaled(std::shared_ptr<const ScaledSource> source, const SDL_FRect& where, int sharpness,
                 Mirroring mirror, bool pixelForPixel) {
  if (!source) return;
  Draw draw;
  draw.where = where;
  draw.blendMode = source->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  draw.own = std::move(source);
  draw.sharpness = sharpness;
  draw.mirror = mirror;
  draw.pixelForPixel = pixelForPixel;
  Queue(draw);
}

void QueueTurned(std::shared_ptr<const ScaledSource> source, const SDL_FRect& where, double angle,
                 const SDL_FPoint& centre, Mirroring mirror, bool smooth) {
  if (!source) return;
  Draw draw;
  draw.where = where;
  draw.turned = true;
  draw.angle = angle;
  draw.centre = centre;
  // Its edges are mixed with what is beneath, whatever the picture.
  draw.blendMode = SDL_BLENDMODE_BLEND;
  draw.own = std::move(source);
  draw.mirror = mirror;
  draw.smooth = smooth;
  Queue(draw);
}

bool DrawsInBands() { return BandsOn(); }

void DrawInBands(BandSink* sink, int rows) {
  testSink = sink;
  testRows = rows;
  ForgetDrawn();
}

bool HandBands() {
  if (!frameInBands) return false;
  if (holding) {
    holding = false;
    frameSink->Take(band.data(), heldBand.right - heldBand.left, heldBand);
    frameSink->Show();
  }
  return true;
}

void ReleaseTexture(SDL_Texture* texture) {
  if (!texture) return;
  if (Names(queued, texture) || Names(shown, texture)) {
    released.push_back(texture);
  } else {
    SDL_DestroyTexture(texture);
  }
}

PixelBox ScreenArea(const Changed& changed) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(display.renderer, &width, &height);
  if (changed.all) return PixelBox{0, 0, width, height};
  SDL_Rect viewport{};
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetViewport(display.renderer, &viewport);
  SDL_RenderGetScale(display.renderer, &scaleX, &scaleY);
  const SDL_Rect& box = changed.box;
  if (box.w <= 0 || box.h <= 0) return PixelBox{};
  return PixelBox{std::max(0, static_cast<int>(std::floor((viewport.x + box.x) * scaleX)) - 2),
                  std::max(0, static_cast<int>(std::floor((viewport.y + box.y) * scaleY)) - 2),
                  std::min(width, static_cast<int>(std::ceil((viewport.x + box.x + box.w) * scaleX)) + 2),
                  std::min(height, static_cast<int>(std::ceil((viewport.y + box.y + box.h) * scaleY)) + 2)};
}

Changed DrawQueued() {
  Changed changed;
  if (!display.renderer) return changed;
  holding = false;
  const bool bands = InBands();
  if (bands != shownInBands) ForgetDrawn();
  frameInBands = bands;
  frameSink = bands ? Sink() : nullptr;
  // A frame with nothing drawn in it leaves the window's pixels as they were.
  if (display.retained && queued.empty() && shownValid) {
    changed.all = false;
    return changed;
  }
  // A frame that starts with a clear does not depend on what the window held before it.
  const bool complete = bands || (!queued.empty() && queued.front().clear);
  if (!display.retained || !shownValid || !complete) {
    if (bands) {
      DrawAreaInBands(queued, ScreenArea(changed));
    } else {
      for (const Draw& draw : queued) Run(draw);
    }
  } else {
    // The frames agree up to `first` and from the last `same` on; a pixel that no draw in
    // between reaches, in either frame, comes out as it did.
    size_t first = 0;
    const size_t most = std::min(queued.size(), shown.size());
    while (first < most && queued[first] == shown[first]) ++first;
    size_t same = 0;
    while (same < most - first && queued[queued.size() - 1 - same] == shown[shown.size() - 1 - same]) ++same;
    float scaleX = 1.0f, scaleY = 1.0f;
    SDL_RenderGetScale(display.renderer, &scaleX, &scaleY);
    Box damage;
    bool cleared = false;
    for (const auto* list : {&queued, &shown}) {
      for (size_t i = first; i < list->size() - same; ++i) {
        const Draw& draw = (*list)[i];
        // SDL's turn of a picture scaled on the screen does not come out the same clipped
        // to a box as drawn whole, even inside the box: a frame that changes one is drawn
        // whole.
        if (draw.clear || (draw.turned && !ClipsExactly(draw, scaleX, scaleY))) {
          cleared = true;
        } else {
          const Box reach = Reach(draw);
          damage.Add(reach.left, reach.top, reach.right, reach.bottom);
        }
      }
    }
    // A draw that reaching into the damage would not clip exactly is drawn whole: the box
    // drawn again grows to hold it, and whatever else then reaches into the box.
    Box redrawn = damage;
    for (bool grew = !cleared; grew;) {
      grew = false;
      for (const Draw& draw : queued) {
        if (draw.clear || ClipsExactly(draw, scaleX, scaleY)) continue;
        const Box reach = Reach(draw);
        if (!reach.Meets(redrawn) || redrawn.Holds(reach)) continue;
        redrawn.Add(reach.left, reach.top, reach.right, reach.bottom);
        grew = true;
      }
    }
    if (!bands) {
      if (cleared) {
        for (const Draw& draw : queued) Run(draw);
      } else if (!redrawn.empty) {
        RunInside(redrawn);
      }
    }
    if (!cleared) {
      changed.all = false;
      if (!redrawn.empty) {
        const auto left = static_cast<int>(redrawn.left), top = static_cast<int>(redrawn.top);
        changed.box = SDL_Rect{left, top, static_cast<int>(redrawn.right) - left,
                               static_cast<int>(redrawn.bottom) - top};
      }
    }
    if (bands) DrawAreaInBands(queued, ScreenArea(changed));
  }
  shown.swap(queued);
  queued.clear();
  shownValid = display.retained && complete;
  shownInBands = bands;
  if (!std::all_of(shown.begin(), shown.end(), [](const Draw& d) { return d.clear; })) ownBlack = false;
  std::erase_if(released, [](SDL_Texture* texture) {
    if (Names(shown, texture)) return false;
    SDL_DestroyTexture(texture);
    return true;
  });
  return changed;
}

void ForgetDrawn() {
  shownValid = false;
  ownBlack = false;
}

void WindowUncovered() {
  if (!ownBlack) ForgetDrawn();
}

bool ShowsOwnBlack() { return ownBlack && shownValid; }

// The window's fresh pixels are taken into the game's memory in one go rather than page by
// page as the clear first writes them (a 4K window's are 33 MB).
void TakeInPixels(SDL_Surface* surface) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (!surface || !surface->pixels || page == 0) return;
  const auto start = reinterpret_cast<uintptr_t>(surface->pixels);
  const uintptr_t end = start + static_cast<uintptr_t>(surface->pitch) * static_cast<uintptr_t>(surface->h);
  const uintptr_t first = (start + page - 1) / page * page, last = end / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)surface;
#endif
}

void ClearUnhanded(bool draw) {
  queued.clear();
  ownBlack = true;
  holding = false;
  frameInBands = false;
  if (!draw) {
    shownValid = false;
    return;
  }
  Draw clear;
  clear.clear = true;
  // In bands the window's pixels are the window system's, black already.
  shownInBands = BandsOn();
  if (!shownInBands) {
    TakeInPixels(SDL_GetWindowSurface(display.window));
    Run(clear);
    SDL_RenderFlush(display.renderer);
  }
  shown.assign(1, clear);
  shownValid = true;
}

void DrawShownWhole() {
  if (!display.renderer) return;
  for (const Draw& draw : shown) Run(draw);
  SDL_RenderFlush(display.renderer);
}

void ForgetDraws() {
  queued.clear();
  shown.clear();
  shownValid = false;
  ownBlack = false;
  released.clear();  // the renderer they belong to takes them along
  holding = false;
  frameInBands = false;
  shownInBands = false;
  frameSink = nullptr;
  band = {};
  ForgetWindowBands();
}

}  // namespace sdl
