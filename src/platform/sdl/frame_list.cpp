// The frame's draws, kept until its present, and drawn then only where they differ from the
// frame before. The frame buffer holds the last frame from one present to the next: where
// this frame's list of clears and pictures matches the last one's, its pixels are already
// right. The title changes only where a glint sparkles, and most frames not at all; each
// frame is presented all the same.
#include "frame_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "scaled_pixels.h"

namespace sdl {

namespace {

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
  bool Meets(const Box& other) const {
    return !empty && !other.empty && left < other.right && other.left < right &&
           top < other.bottom && other.top < bottom;
  }
};

// The output pixels of `box` that lie inside both.
PixelBox Within(const PixelBox& box, const PixelBox& bounds) {
  PixelBox inside{std::max(box.left, bounds.left), std::max(box.top, bounds.top),
                  std::min(box.right, bounds.right), std::min(box.bottom, bounds.bottom)};
  if (inside.right <= inside.left || inside.bottom <= inside.top) return PixelBox{};
  return inside;
}

bool Empty(const PixelBox& box) { return box.right <= box.left || box.bottom <= box.top; }

void Fill(const FrameBuffer& buffer, const PixelBox& box) {
  for (int y = box.top; y < box.bottom; ++y) {
    uint32_t* row = buffer.pixels + static_cast<ptrdiff_t>(y) * buffer.pitch;
    std::fill(row + box.left, row + box.right, buffer.layout.black);
  }
}

}  // namespace

// As SDL lays out a logical size on its output: the frame's aspect kept, a scale of the
// output's width (letterboxed) or height (pillarboxed) over the frame's, as a float.
Placement FillOutput(int frameWidth, int frameHeight, int outputWidth, int outputHeight) {
  Placement placed;
  placed.frame = PixelBox{0, 0, outputWidth, outputHeight};
  if (frameWidth <= 0 || frameHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return placed;
  const float wanted = static_cast<float>(frameWidth) / static_cast<float>(frameHeight);
  const float real = static_cast<float>(outputWidth) / static_cast<float>(outputHeight);
  float scale = static_cast<float>(outputWidth) / static_cast<float>(frameWidth);
  if (std::fabs(wanted - real) < 0.0001f) {
    // the frame fills the output
  } else if (wanted > real) {
    const auto tall = static_cast<int>(std::floor(static_cast<float>(frameHeight) * scale));
    placed.frame.top = (outputHeight - tall) / 2;
    placed.frame.bottom = placed.frame.top + tall;
  } else {
    scale = static_cast<float>(outputHeight) / static_cast<float>(frameHeight);
    const auto wide = static_cast<int>(std::floor(static_cast<float>(frameWidth) * scale));
    placed.frame.left = (outputWidth - wide) / 2;
    placed.frame.right = placed.frame.left + wide;
  }
  placed.scaleX = placed.scaleY = scale;
  return placed;
}

// The largest scale at which a block is a whole number of output pixels, centred, where it
// keeps at least wholeBlocksKeep of the filling scale; the filling scale elsewhere.
Placement PlaceFrame(int frameWidth, int frameHeight, int outputWidth, int outputHeight, int block) {
  const Placement filled = FillOutput(frameWidth, frameHeight, outputWidth, outputHeight);
  if (block <= 0 || Empty(filled.frame)) return filled;
  const int pixels = static_cast<int>(std::floor(filled.scaleX * block + 0.0001));
  const double scale = static_cast<double>(pixels) / block;
  if (pixels < 1 || scale >= filled.scaleX || scale < wholeBlocksKeep * filled.scaleX) return filled;
  const int wide = frameWidth * pixels / block, tall = frameHeight * pixels / block;
  Placement placed;
  placed.frame.left = (outputWidth - wide) / 2;
  placed.frame.top = (outputHeight - tall) / 2;
  placed.frame.right = placed.frame.left + wide;
  placed.frame.bottom = placed.frame.top + tall;
  placed.scaleX = placed.scaleY = scale;
  return placed;
}

namespace {

// Every frame pixel a draw may touch, a pixel more all round for the rounding at the
// output's scale.
template <typename Entry>
Box Reach(const Entry& draw) {
  Box box;
  const FrameBox& r = draw.where;
  if (!draw.turned || draw.degrees == 0.0) {
    box.Add(r.x, r.y, r.x + r.w, r.y + r.h);
  } else {
    const double turn = draw.degrees * std::numbers::pi / 180.0;
    const double c = std::cos(turn), s = std::sin(turn);
    const double px = r.x + draw.centreX, py = r.y + draw.centreY;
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

// The output pixels that a box of frame pixels covers, within the frame's box.
PixelBox OnOutput(const Box& box, const Placement& placement) {
  const PixelBox& frame = placement.frame;
  const PixelBox covered{frame.left + static_cast<int>(std::floor(box.left * placement.scaleX)),
                         frame.top + static_cast<int>(std::floor(box.top * placement.scaleY)),
                         frame.left + static_cast<int>(std::ceil(box.right * placement.scaleX)),
                         frame.top + static_cast<int>(std::ceil(box.bottom * placement.scaleY))};
  return Within(covered, frame);
}

}  // namespace

void FrameList::Clear() {
  Entry clear;
  clear.clear = true;
  queued_.push_back(clear);
}

void FrameList::Scaled(std::shared_ptr<const ScaledSource> source, const FrameBox& where, int sharpness,
                       Mirroring mirror, bool pixelForPixel) {
  if (!source) return;
  Entry draw;
  draw.source = std::move(source);
  draw.where = where;
  draw.sharpness = sharpness;
  draw.mirror = mirror;
  draw.pixelForPixel = pixelForPixel;
  queued_.push_back(std::move(draw));
}

void FrameList::Turned(std::shared_ptr<const ScaledSource> source, const FrameBox& where, double degrees,
                       float centreX, float centreY, Mirroring mirror, bool smooth) {
  if (!source) return;
  Entry draw;
  draw.source = std::move(source);
  draw.where = where;
  draw.turned = true;
  draw.degrees = degrees;
  draw.centreX = centreX;
  draw.centreY = centreY;
  draw.mirror = mirror;
  draw.smooth = smooth;
  queued_.push_back(std::move(draw));
}

// One draw into the buffer, writing only the pixels inside `clip` (which lies within the
// frame's box, or is the whole buffer for a clear).
void FrameList::Run(const Entry& draw, const FrameBuffer& buffer, const Placement& placement,
                    const PixelBox& clip) {
  if (draw.clear) {
    Fill(buffer, clip);
    return;
  }
  const PixelBox inFrame = Within(clip, placement.frame);
  if (Empty(inFrame)) return;
  const ScaleTarget target{buffer.pixels, buffer.pitch};
  const FrameBox& r = draw.where;
  double x = placement.frame.left + r.x * placement.scaleX, y = placement.frame.top + r.y * placement.scaleY;
  double w = r.w * placement.scaleX, h = r.h * placement.scaleY;
  if (draw.turned) {
    DrawTurned(*draw.source, x, y, w, h, draw.degrees, x + draw.centreX * placement.scaleX,
               y + draw.centreY * placement.scaleY, draw.mirror, draw.smooth, target, inFrame);
    return;
  }
  if (draw.pixelForPixel) {
    x = std::floor(x);
    y = std::floor(y);
    w = draw.source->width;
    h = draw.source->height;
  }
  DrawScaled(*draw.source, x, y, w, h, draw.sharpness, target, inFrame, draw.mirror);
}

void FrameList::RunAll(const std::vector<Entry>& list, const FrameBuffer& buffer, const Placement& placement) {
  const PixelBox whole{0, 0, buffer.width, buffer.height};
  for (const Entry& draw : list) Run(draw, buffer, placement, whole);
}

PixelBox FrameList::Draw(const FrameBuffer& buffer, const Placement& placement) {
  const PixelBox whole{0, 0, buffer.width, buffer.height};
  if (!buffer.pixels) {
    queued_.clear();
    ForgetDrawn();
    return PixelBox{};
  }
  // A frame with nothing drawn in it leaves the buffer as it was.
  if (queued_.empty() && shownValid_) return PixelBox{};
  // A frame placed anew (its pictures smoothed or crisp again) is drawn whole.
  const bool placedAsBefore = shownPlacement_ == placement;
  shownPlacement_ = placement;
  // A frame that starts with a clear does not depend on what the buffer held before it.
  const bool complete = !queued_.empty() && queued_.front().clear;
  PixelBox drawn;
  if (!shownValid_ || !complete || !placedAsBefore) {
    RunAll(queued_, buffer, placement);
    drawn = whole;
  } else {
    // The frames agree up to `first` and from the last `same` on; a pixel that no draw in
    // between reaches, in either frame, comes out as it did.
    size_t first = 0;
    const size_t most = std::min(queued_.size(), shown_.size());
    while (first < most && queued_[first] == shown_[first]) ++first;
    size_t same = 0;
    while (same < most - first && queued_[queued_.size() - 1 - same] == shown_[shown_.size() - 1 - same]) ++same;
    Box damage;
    bool cleared = false;
    for (const auto* list : {&queued_, &shown_}) {
      for (size_t i = first; i < list->size() - same; ++i) {
        const auto& draw = (*list)[i];
        if (draw.clear) {
          cleared = true;
        } else {
          const Box reach = Reach(draw);
          damage.Add(reach.left, reach.top, reach.right, reach.bottom);
        }
      }
    }
    if (cleared) {
      RunAll(queued_, buffer, placement);
      drawn = whole;
    } else if (!damage.empty) {
      // Only the damaged box is drawn again: black, as the frame's clear left it, and every
      // draw that reaches into it drawn over it in order, clipped to it.
      drawn = OnOutput(damage, placement);
      if (!Empty(drawn)) {
        Fill(buffer, drawn);
        for (const auto& draw : queued_) {
          if (!draw.clear && Reach(draw).Meets(damage)) Run(draw, buffer, placement, drawn);
        }
      }
    }
  }
  shown_.swap(queued_);
  queued_.clear();
  shownValid_ = complete;
  shownSmoothed_ = queuedSmoothed_;
  queuedSmoothed_ = false;
  if (!std::all_of(shown_.begin(), shown_.end(), [](const auto& d) { return d.clear; })) ownBlack_ = false;
  return drawn;
}

void FrameList::ForgetDrawn() {
  shownValid_ = false;
  ownBlack_ = false;
}

void FrameList::WindowUncovered() {
  if (!ownBlack_) ForgetDrawn();
}

void FrameList::ClearUnhanded(bool draw, const FrameBuffer& buffer) {
  queued_.clear();
  ownBlack_ = true;
  if (!draw || !buffer.pixels) {
    shownValid_ = false;
    return;
  }
  Fill(buffer, PixelBox{0, 0, buffer.width, buffer.height});
  Entry clear;
  clear.clear = true;
  shown_.assign(1, clear);
  shownValid_ = true;
}

void FrameList::DrawShownWhole(const FrameBuffer& buffer) const {
  if (buffer.pixels) RunAll(shown_, buffer, shownPlacement_);
}

}  // namespace sdl
