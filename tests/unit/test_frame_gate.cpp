// The gate between a display's refreshes and the game's 60 frames a second.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "frame_gate.h"

namespace {

// The refreshes of a display at `hertz` for `seconds`, starting at `start` ms, each moved by
// a repeating pattern of jitter; gives the times at which the gate ran a frame.
std::vector<double> FramesAt(double hertz, double seconds, double jitter, double start = 1000.3) {
  FrameGate gate(60);
  std::vector<double> frames;
  const double period = 1000.0 / hertz;
  const int refreshes = static_cast<int>(std::lround(seconds * hertz));
  const double wobble[] = {0.0, 1.0, -1.0, 0.5, -0.5};
  for (int i = 0; i < refreshes; ++i) {
    const double t = start + i * period + jitter * wobble[i % 5];
    if (gate.Due(t)) frames.push_back(t);
  }
  return frames;
}

struct Display {
  double hertz;
  double jitter;
  int frames;       // frames run in 10 seconds
  double shortest;  // the shortest gap between two frames, ms
};

}  // namespace

TEST(FrameGate, TheGameStepsSixtyTimesASecondOnAnyDisplayAtLeastAsFast) {
  const Display displays[] = {
      {60.0, 0.0, 600, 16.0},  {60.0, 1.0, 600, 14.0},  {59.94, 0.5, 600, 15.0},
      {75.0, 0.5, 600, 12.0},  {100.0, 0.5, 600, 9.0},  {120.0, 0.5, 600, 15.0},
      {144.0, 0.5, 600, 12.0}, {165.0, 0.5, 600, 11.0}, {240.0, 0.5, 600, 12.0},
  };
  for (const Display& d : displays) {
    SCOPED_TRACE(testing::Message() << d.hertz << " Hz, jitter " << d.jitter << " ms");
    const std::vector<double> frames = FramesAt(d.hertz, 10.0, d.jitter);
    EXPECT_NEAR(static_cast<double>(frames.size()), d.frames, 1.0);
    double shortest = 1e9, longest = 0.0;
    for (size_t i = 1; i < frames.size(); ++i) {
      shortest = std::min(shortest, frames[i] - frames[i - 1]);
      longest = std::max(longest, frames[i] - frames[i - 1]);
    }
    EXPECT_GE(shortest, d.shortest);
    // Never a refresh skipped that the game needed: no gap of two game frames.
    EXPECT_LT(longest, 33.0);
  }
}

TEST(FrameGate, ADisplaySlowerThanTheGameGetsAFrameAtEveryRefreshAndNoMore) {
  for (double hertz : {30.0, 50.0}) {
    SCOPED_TRACE(testing::Message() << hertz << " Hz");
    const std::vector<double> frames = FramesAt(hertz, 10.0, 0.5);
    EXPECT_EQ(static_cast<double>(frames.size()), std::lround(10.0 * hertz));
  }
}

TEST(FrameGate, AfterAStallTheGameGoesOnAtItsPaceWithoutCatchingUp) {
  FrameGate gate(60);
  const double period = 1000.0 / 120.0;
  double t = 500.0;
  for (int i = 0; i < 120; ++i, t += period) gate.Due(t);
  // The page was in the background for two seconds: no refreshes at all.
  t += 2000.0;
  int atOnce = 0;
  while (gate.Due(t)) {
    ++atOnce;
    if (atOnce > 1) break;
  }
  EXPECT_EQ(atOnce, 1) << "one refresh runs one frame, not the frames the stall missed";
  int frames = 0;
  const double second = t + 1000.0;
  for (t += period; t < second; t += period) frames += gate.Due(t) ? 1 : 0;
  EXPECT_NEAR(frames, 59, 1);
}
