// Frame pacing for a refresh rate: 1000 div rate milliseconds a frame, with the
// remainder spread so that `rate` frames take exactly one second (16, 17, 17, ... at 60).
// A frame that ends after its deadline restarts the schedule: lost time is not made up.
#pragma once

#include <cstdint>

class FrameSchedule {
 public:
  explicit FrameSchedule(int rate = 60);

  // Starts the schedule at `now` (milliseconds on a monotonic clock).
  void Restart(int64_t now);
  // Called at each present: advances the deadline by one frame. Gives the time to sleep
  // until, or, when that time has already passed, restarts from `now` and gives `now`.
  int64_t NextDeadline(int64_t now);

 private:
  int interval_;
  int remainder_;
  int rate_;
  int accumulator_ = 0;
  int64_t scheduled_ = 0;
};
