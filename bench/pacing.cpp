// The frame pacing as a player meets it: the title screen's frames presented by the SDL
// backend in a window, 600 of them, then one frame that takes 100 ms and a few after it,
// timed at their presents. Beside them, the machine's own pace: 600 bare sleeps to the same
// 16, 17, 17 ms schedule, with nothing drawn or presented, timed as they wake; where these
// stray, no program that sleeps between its frames keeps a closer pace.
// Prints the distribution of the intervals between presents and summary lines
//   pacing total_ms=T min_ms=A max_ms=B after_slow_ms=S
//   bare_sleep min_ms=A max_ms=B outside=N game_outside=M
// (N and M: the intervals outside 15 .. 18 ms, of the sleeps and of the presents)
// for scripts/bench.sh.
#include <time.h>

#include <algorithm>
#include <cerrno>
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

// Intervals between the wakes of `count` sleeps to the game's schedule at 60 frames a
// second: 16 ms, then 17, 17, each to a deadline on the monotonic clock.
std::vector<double> BareSleepIntervals(int count) {
  std::vector<double> intervals;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  double last = NowMs();
  for (int frame = 0; frame < count; ++frame) {
    next.tv_nsec += (frame % 3 == 0 ? 16 : 17) * 1000000L;
    if (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
    }
    const double now = NowMs();
    intervals.push_back(now - last);
    last = now;
  }
  return intervals;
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
  constexpr int frames = 600;
  // The first wake comes from an arbitrary moment: only the intervals after it count.
  std::vector<double> bare = BareSleepIntervals(frames + 1);
  bare.erase(bare.begin());
  bench::StartGame(argc, argv);
  sdl::ObservePresents(Presented);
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
  const auto [bareLow, bareHigh] = std::minmax_element(bare.begin(), bare.end());
  std::printf("pacing total_ms=%.3f min_ms=%.3f max_ms=%.3f after_slow_ms=%.3f\n", total, *low,
              *high, after[0]);
  const auto strays = [](const std::vector<double>& all) {
    return std::count_if(all.begin(), all.end(), [](double ms) { return ms < 15.0 || ms > 18.0; });
  };
  std::printf("bare_sleep min_ms=%.3f max_ms=%.3f outside=%ld game_outside=%ld\n", *bareLow,
              *bareHigh, static_cast<long>(strays(bare)), static_cast<long>(strays(intervals)));
  EndProgram(0);
}
