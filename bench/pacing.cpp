// The frame pacing as a player meets it: the title screen's frames presented by the SDL
// backend in a window, 600 of them, then one frame that takes 100 ms and a few after it,
// timed at their presents.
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
#include "sdl_backend.h"

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The time of the latest present, as the backend tells of each.
double presentedAt = 0;
void Presented() { presentedAt = NowMs(); }

// One iteration of the game's frame loop; gives the time of its present (what follows the
// present in the frame, the clear and the close check, is not the frame's pace). A frame of
// extra work is made by taking that long before it, which the schedule cannot tell from
// work inside it.
double Frame(double extraWorkMs = 0) {
  if (extraWorkMs > 0) Delay(static_cast<int>(extraWorkMs));
  presentedAt = 0;
  RunFrame();
  return presentedAt > 0 ? presentedAt : NowMs();
}

}  // namespace

int main(int argc, char** argv) {
  bench::StartGame(argc, argv);
  sdl::ObservePresents(Presented);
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
  // Where the intervals that stray past a millisecond fall: at the start, or anywhere.
  std::printf("intervals outside 15 .. 18 ms (frame: ms):");
  for (size_t i = 0; i < intervals.size(); ++i) {
    if (intervals[i] < 15.0 || intervals[i] > 18.0) std::printf(" %zu: %.2f", i + 1, intervals[i]);
  }
  std::printf("\n");
  const auto [low, high] = std::minmax_element(intervals.begin(), intervals.end());
  std::printf("a frame of 100 ms work took %.2f ms; the next three: %.2f %.2f %.2f ms\n", slow,
              after[0], after[1], after[2]);
  std::printf("pacing total_ms=%.3f min_ms=%.3f max_ms=%.3f after_slow_ms=%.3f\n", total, *low,
              *high, after[0]);
  EndProgram(0);
}
