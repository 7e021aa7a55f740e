// Whether presents that wait for the vertical blank keep the game's frame rate.
// Right after a fullscreen display opens, presents wait for the blank and the time between
// them is watched: three in a row each one frame long, give or take a millisecond, mean
// the display runs at the game's rate and the blank can pace every later frame. A display
// that shows presents faster than that (a 120 or 144 Hz panel, or a driver that never
// waits), or one second without such a run, leaves the pacing to the frame schedule.
#pragma once

#include <cstdint>

class VsyncProbe {
 public:
  enum Verdict { probing, useVsync, useSchedule };

  static constexpr int window = 1000;      // milliseconds the probe may take
  static constexpr int runNeeded = 3;      // presents in a row of one frame each
  static constexpr int fastRunToGiveUp = 6;  // presents in a row clearly shorter than a frame

  explicit VsyncProbe(int rate = 60);

  // Starts probing at `now` (monotonic milliseconds).
  void Start(int64_t now);
  // A present has just returned at `now`; gives the verdict so far.
  Verdict Presented(int64_t now);
  Verdict Current() const { return verdict_; }

 private:
  int frameMs_;
  int64_t start_ = 0;
  int64_t last_ = 0;
  int run_ = 0;
  int fastRun_ = 0;
  Verdict verdict_ = useSchedule;
};
