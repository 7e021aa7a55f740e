// Game frames on a display that refreshes at a rate of its own. A web page is called once
// each time its display refreshes (60, 75, 120, 144 Hz or anything else) and cannot sleep in
// between: at each refresh the gate says whether a game frame is due on the game's schedule
// (16, 17, 17 ms ...), so the game steps 60 times a second whatever the display's rate.
// At most one frame runs at a refresh: a display slower than 60 Hz slows the game, and time
// lost to a late refresh or a stall is not made up.
#pragma once

#include <cstdint>

#include "frame_schedule.h"

class FrameGate {
 public:
  explicit FrameGate(int rate = 60) : schedule_(rate) {}

  // Told the time of a refresh (milliseconds on a monotonic clock, fractions allowed);
  // true when a game frame should run at it.
  bool Due(double now);

 private:
  // A refresh this close before a frame's time takes the frame: refreshes do not fall on
  // whole milliseconds, and one a hair early would otherwise push the frame a whole
  // refresh late.
  static constexpr int64_t leadMs = 4;

  FrameSchedule schedule_;
  bool started_ = false;
  int64_t next_ = 0;  // when the next game frame is due
};
