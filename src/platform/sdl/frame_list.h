// The frame's draws, from the game's draw calls to its present. The open display owns one
// list (Display::frames): DrawImage and ClearScreen queue into it, and at the present
// it draws into the frame buffer only where this frame's draws differ from the last one's,
// and says which output pixels it drew, for the hand-over to give the window system.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "screen_pixels.h"

struct ScaledSource;  // scaled_pixels.h

namespace sdl {

// Where each colour byte sits in a frame buffer's 32-bit pixels (0, 8 or 16), and black as
// the buffer keeps it.
struct PixelLayout {
  int red = 16, green = 8, blue = 0;
  uint32_t black = 0;
};

// The pixels a frame is drawn into, at the output's size: rows `pitch` pixels apart.
struct FrameBuffer {
  uint32_t* pixels = nullptr;
  int pitch = 0, width = 0, height = 0;
  PixelLayout layout;
};

// Where the frame lies on the output: the box it fills, scaled up as far as it fits and
// centred between black bars, and its scale (output pixels a frame pixel).
struct Placement {
  PixelBox frame;
  double scaleX = 1.0, scaleY = 1.0;

  bool operator==(const Placement& other) const = default;
};
// Called by PlaceFrame, for the frame filling the output, and by the tests.
Placement FillOutput(int frameWidth, int frameHeight, int outputWidth, int outputHeight);
// Where whole blocks of `block` x `block` frame pixels (the pictures' own pixels, drawn
// crisp) are each a whole number of output pixels at no less than this much of the filling
// scale, they are: the frame centred at that scale on black. `block` 0: the frame fills.
// Called by FramePlacement, at each present and for each picture drawn, with the output's
// size that frame.
inline constexpr double wholeBlocksKeep = 0.85;
Placement PlaceFrame(int frameWidth, int frameHeight, int outputWidth, int outputHeight, int block);

// A box of frame pixels, fractions allowed.
struct FrameBox {
  float x = 0, y = 0, w = 0, h = 0;

  bool operator==(const FrameBox& other) const = default;
};

class FrameList {
 public:
  // The draws of the frame, queued in the game's order by ClearScreen and DrawImage.
  void Clear();
  // A picture upright over `where`, magnified `sharpness` times by whole blocks and smoothed
  // from there (scaled_pixels.h), mirrored as asked; pixelForPixel lays each picture pixel
  // on one output pixel, from the output pixel the box starts in.
  void Scaled(std::shared_ptr<const ScaledSource> source, const FrameBox& where, int sharpness,
              Mirroring mirror, bool pixelForPixel);
  // A picture over `where` turned by `degrees` clockwise about `centre` (frame pixels from
  // the box's corner): bilinear when smooth, else the picture pixel each output pixel falls in.
  void Turned(std::shared_ptr<const ScaledSource> source, const FrameBox& where, double degrees,
              float centreX, float centreY, Mirroring mirror, bool smooth);

  // At the present (PresentFrame): draws into `buffer` what this frame changed of the last
  // one, or all of it where the buffer does not hold the last, and starts the next frame's
  // list. Gives the output pixels it drew: all of the buffer, a box of it, or an empty box.
  PixelBox Draw(const FrameBuffer& buffer, const Placement& placement);
  // The buffer no longer holds the last frame (a new size, a hand-over the window system
  // refused): the next frame is drawn whole.
  void ForgetDrawn();
  // The window system shows the window afresh from the pixels it was handed: drawn whole
  // again, unless it shows only black that the window system paints by itself.
  void WindowUncovered();
  // A new display's cleared frame where the window paints its own black: nothing is handed
  // over for it, and its black is drawn into the buffer only when `draw` (the first leaves
  // the window's fresh pixels untouched; the second clears them).
  void ClearUnhanded(bool draw, const FrameBuffer& buffer);
  // Whether the window shows only its own black, its buffer cleared.
  bool ShowsOwnBlack() const { return ownBlack_ && shownValid_; }
  // For tests: the last frame drawn again, whole, into `buffer` (a fresh one of the test's
  // own), where it was placed.
  void DrawShownWhole(const FrameBuffer& buffer) const;
  // A smoothed picture is drawn in this frame.
  void NoteSmoothed() { queuedSmoothed_ = true; }
  // Whether the last frame drawn had smoothed pictures in it: the next is placed for them.
  bool ShownSmoothed() const { return shownSmoothed_; }

 private:
  struct Entry {
    bool clear = false;  // a clear to black; the rest is unused
    std::shared_ptr<const ScaledSource> source;
    FrameBox where;
    bool turned = false;
    double degrees = 0.0;
    float centreX = 0, centreY = 0;
    int sharpness = 1;
    Mirroring mirror;
    bool pixelForPixel = false;
    bool smooth = false;

    // Clears are all alike: the rest of a clear keeps its defaults.
    bool operator==(const Entry& other) const = default;
  };

  static void Run(const Entry& draw, const FrameBuffer& buffer, const Placement& placement,
                  const PixelBox& clip);
  static void RunAll(const std::vector<Entry>& list, const FrameBuffer& buffer, const Placement& placement);

  std::vector<Entry> queued_;  // this frame's, in order
  std::vector<Entry> shown_;   // the last frame drawn, while the buffer still holds it
  bool shownValid_ = false;
  Placement shownPlacement_;  // where the last frame was drawn
  bool queuedSmoothed_ = false, shownSmoothed_ = false;
  // The window shows black by its own background (PaintsItsOwnBlack) and has been handed
  // nothing since it opened but frames of clears: it looks as its buffer does wherever that
  // was drawn, so a frame of clears alone hands nothing over and an uncovered window needs
  // nothing.
  bool ownBlack_ = false;
};

}  // namespace sdl
