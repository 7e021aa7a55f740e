// The frame pacing as a player meets it: the title screen's frames presented by the SDL
// backend in a window, 600 of them, then one frame that takes 100 ms and a few after it.
// Prints the distribution of the intervals between presents and a summary line
//   pacing total_ms=T min_ms=A max_ms=B after_slow_ms=S
// for scripts/bench.sh.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "game_setup.h"

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One iteration of the game's frame loop; gives the time right after it (its present, the
// clear and the close check). A frame of extra work is made by taking that long before it,
// which the schedule cannot tell from work inside it.
double Frame(double extraWorkMs = 0) {
  if (extraWorkMs > 0) Delay(static_cast<int>(extraWorkMs));
  RunFrame();
  return NowMs();
}

}  // namespace

int main(int argc, char** argv) {
  bench::StartGame(argc, argv);
  constexpr int frames = 600;
  std::vector<double> intervals;
  double last = Frame();
  const double first = last;
  for (int i = 0; i < frames; ++i) {
    const double now = Frame();
    intervals.push_back(now - last);
    last = now;
  }
  const double total = last - first;
  const double slow = Frame(100) - last;
  last += slow;
  std::vector<double> after;
  for (int i = 0; i < 3; ++i) {
    const double now = Frame();
    after.push_back(now - last);
    last = now;
  }

  std::map<long, int> histogram;
  for (double interval : intervals) ++histogram[std::lround(interval * 10)];
  std::printf("intervals of %d frames in a window (ms, to 0.1):\n", frames);
  for (const auto& [tenths, count] : histogram) {
    std::printf("  %5.1f  %4d\n", static_cast<double>(tenths) / 10, count);
  }
  const auto [low, high] = std::minmax_element(intervals.begin(), intervals.end());
  std::printf("a frame of 100 ms work took %.2f ms; the next three: %.2f %.2f %.2f ms\n", slow,
              after[0], after[1], after[2]);
  std::printf("pacing total_ms=%.3f min_ms=%.3f max_ms=%.3f after_slow_ms=%.3f\n", total, *low,
              *high, after[0]);
  EndProgram(0);
}
