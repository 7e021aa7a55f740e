// Deciding whether a fullscreen display's vertical blank may pace the game at 60 frames a second.
#include <gtest/gtest.h>

#include <vector>

#include "vsync_probe.h"

namespace {

struct Outcome {
  VsyncProbe::Verdict verdict;
  int presents;  // presents until the verdict was reached; all of them when still probing
};

// Feeds presents that return the given number of milliseconds after one another.
Outcome Probe(const std::vector<int>& intervals, int64_t start = 90000) {
  VsyncProbe probe(60);
  // The clock starts at 90000 by default, so a probe that measured its time limit from zero
  // instead of from Start would give up at once.
  probe.Start(start);
  int64_t now = start;
  int presents = 0;
  for (int interval : intervals) {
    // Intervals add up to absolute times, which is what Presented takes; the first is measured
    // from Start.
    now += interval;
    ++presents;
    // Stopping at the first verdict makes the count name the present that decided it.
    if (probe.Presented(now) != VsyncProbe::probing) break;
  }
  return {probe.Current(), presents};
}

std::vector<int> Repeat(int interval, int count) { return std::vector<int>(count, interval); }

}  // namespace

TEST(VsyncProbe, ThreePresentsInARowOfOneFrameEachMeanSixtyHertz) {
  struct Case {
    const char* what;
    std::vector<int> intervals;
    int presents;
  };
  // A present outside 15 to 17 ms throws away the run so far. With 16, 16, 18, 16, 17, 16 the
  // third present breaks a run of two, and the next three complete a new one at the sixth.
  const Case cases[] = {
      {"a 60 Hz blank", {17, 16, 17}, 3},
      {"the edges of 16 +- 1", {15, 17, 15}, 3},
      {"a slow first present (the window being mapped)", {250, 16, 17, 17}, 4},
      {"a run broken by a late present starts again", {16, 16, 18, 16, 17, 16}, 6},
      {"a run broken by an early present starts again", {16, 17, 14, 17, 16, 16}, 6},
  };
  for (const Case& c : cases) {
    Outcome outcome = Probe(c.intervals);
    EXPECT_EQ(outcome.verdict, VsyncProbe::useVsync) << c.what;
    EXPECT_EQ(outcome.presents, c.presents) << c.what;
  }
}

TEST(VsyncProbe, TwoPresentsOfOneFrameAreNotEnough) {
  EXPECT_EQ(Probe({16, 17}).verdict, VsyncProbe::probing);
  // The 33 ms gap separates two runs of two, which must not be added together.
  EXPECT_EQ(Probe({16, 17, 33, 16, 17}).verdict, VsyncProbe::probing);
}

TEST(VsyncProbe, AFasterDisplayLeavesThePacingToTheSchedule) {
  struct Case {
    const char* what;
    int interval;
  };
  const Case cases[] = {
      {"144 Hz", 7}, {"120 Hz", 8}, {"75 Hz", 13}, {"a driver that never waits", 0},
  };
  for (const Case& c : cases) {
    // At 7 or 8 ms, 100 presents last under a second, so only the run of fast presents can end the
    // probe. With an interval of 0 the clock never moves at all.
    Outcome outcome = Probe(Repeat(c.interval, 100));
    EXPECT_EQ(outcome.verdict, VsyncProbe::useSchedule) << c.what;
    EXPECT_EQ(outcome.presents, VsyncProbe::fastRunToGiveUp)
        << c.what << ": a fast display gives up soon, not after a second of fast frames";
  }
}

TEST(VsyncProbe, OneSecondWithoutARunLeavesThePacingToTheSchedule) {
  // 50 Hz: never a run, never too fast; the second runs out at the 50th present.
  Outcome slow = Probe(Repeat(20, 100));
  EXPECT_EQ(slow.verdict, VsyncProbe::useSchedule);
  EXPECT_EQ(slow.presents, 50);
  // Fast and slow presents by turns: neither run ever completes.
  std::vector<int> uneven;
  // Each pair lasts 35 ms, so 56 presents take 980 ms and the 57th, a slow one, arrives at 1010
  // ms.
  for (int i = 0; i < 100; ++i) uneven.push_back(i % 2 ? 5 : 30);
  Outcome mixed = Probe(uneven);
  EXPECT_EQ(mixed.verdict, VsyncProbe::useSchedule);
  EXPECT_EQ(mixed.presents, 57) << "the first present at or past 1000 ms ends the probe";
}

TEST(VsyncProbe, AVerdictStaysOnceReached) {
  VsyncProbe probe(60);
  probe.Start(0);
  probe.Presented(16);
  probe.Presented(33);
  // Intervals of 16, 17 and 17 ms settle it. The later presents, one 100 ms late and one far past
  // the first second, must not reopen the question.
  ASSERT_EQ(probe.Presented(50), VsyncProbe::useVsync);
  EXPECT_EQ(probe.Presented(150), VsyncProbe::useVsync);
  EXPECT_EQ(probe.Presented(5000), VsyncProbe::useVsync);
}

TEST(VsyncProbe, ProbingStartsAgainWithEachStart) {
  VsyncProbe probe(60);
  EXPECT_EQ(probe.Current(), VsyncProbe::useSchedule) << "a probe never started paces by schedule";
  probe.Start(0);
  // Six presents 7 ms apart have to be enough for the fast verdict.
  for (int64_t t = 7; t <= 42; t += 7) probe.Presented(t);
  ASSERT_EQ(probe.Current(), VsyncProbe::useSchedule);
  // Start must drop both the old verdict and the old time: the next interval is 16 ms from 1000,
  // not 974 ms from the last present.
  probe.Start(1000);
  EXPECT_EQ(probe.Current(), VsyncProbe::probing);
  probe.Presented(1016);
  probe.Presented(1033);
  EXPECT_EQ(probe.Presented(1050), VsyncProbe::useVsync);
}
