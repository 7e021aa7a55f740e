/*
 * Gives out frame deadlines in whole milliseconds.
 */
#include "frame_schedule.h"

FrameSchedule::FrameSchedule(int rate)
    : interval_(1000 / rate), remainder_(1000 - (1000 / rate) * rate), rate_(rate) {}

void FrameSchedule::Restart(int64_t now) {
  scheduled_ = now;
  accumulator_ = 0;
}

int64_t FrameSchedule::NextDeadline(int64_t now) {
  scheduled_ += interval_;
  // At 60 the accumulator reaches 40, 80, 60, giving frames of 16, 17, 17.
  accumulator_ += remainder_;
  if (accumulator_ >= rate_) {
    accumulator_ -= rate_;
    scheduled_ += 1;
  }
  if (scheduled_ < now) scheduled_ = now;
  return scheduled_;
}
