#include "frame_gate.h"

#include <cmath>

bool FrameGate::Due(double now) {
  const auto ms = static_cast<int64_t>(std::floor(now));
  if (!started_) {
    started_ = true;
    schedule_.Restart(ms);
    next_ = ms;
  }
  if (ms + leadMs < next_) return false;
  next_ = schedule_.NextDeadline(ms);
  // A whole frame behind: the schedule starts again from this refresh.
  if (next_ <= ms) {
    schedule_.Restart(ms);
    next_ = schedule_.NextDeadline(ms);
  }
  return true;
}
