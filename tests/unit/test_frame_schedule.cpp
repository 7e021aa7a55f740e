// The frame schedule: 16, 17, 17 ms..., 60 frames to the second, no catch-up.
#include <gtest/gtest.h>

#include <vector>

#include "frame_schedule.h"

// Feeds a 60-per-second schedule plain millisecond values instead of a clock: Restart sets the
// base time, and each deadline is handed back as the current time of the next call. Steps of 16,
// 17 and 17 add up to 50 ms, so twenty such rounds make exactly 1000 ms and the fraction in
// 1000/60 never builds up as drift.
TEST(FrameSchedule, SixtyFramesTakeExactlyOneSecondIn16And17msSteps) {
  FrameSchedule schedule(60);
  schedule.Restart(5000);
  int64_t previous = 5000;
  std::vector<int64_t> intervals;
  for (int i = 0; i < 60; ++i) {
    int64_t deadline = schedule.NextDeadline(previous);  // every frame finishes early
    intervals.push_back(deadline - previous);
    previous = deadline;
  }
  EXPECT_EQ(previous, 6000);
  EXPECT_EQ((std::vector<int64_t>{intervals.begin(), intervals.begin() + 6}),
            (std::vector<int64_t>{16, 17, 17, 16, 17, 17}));
  for (int64_t interval : intervals) EXPECT_TRUE(interval == 16 || interval == 17);
}

TEST(FrameSchedule, ASlowFrameIsFollowedByANormalOneNotAShortOne) {
  FrameSchedule schedule(60);
  schedule.Restart(0);
  int64_t t = schedule.NextDeadline(0);  // 16
  t += 100;                              // this frame's work took 100 ms
  // The work ends at 116, well past the next deadline of 33, so this call gives back 116 itself.
  int64_t late = schedule.NextDeadline(t);
  EXPECT_EQ(late, t) << "a missed deadline restarts the schedule from now";
  int64_t next = schedule.NextDeadline(late);
  EXPECT_GE(next - late, 16);
  EXPECT_LE(next - late, 17);
}

TEST(FrameSchedule, RestartBeginsAFreshSecond) {
  FrameSchedule schedule(60);
  schedule.Restart(0);
  schedule.NextDeadline(0);
  // Had the old base stayed, the first call below would find 1000 already late and return it
  // unchanged, leaving t short of 2000.
  schedule.Restart(1000);
  int64_t t = 1000;
  for (int i = 0; i < 60; ++i) t = schedule.NextDeadline(t);
  EXPECT_EQ(t, 2000);
}
