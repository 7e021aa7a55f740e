// The frame pacing as a player meets it: the title screen's frames presented by the SDL
// backend in a window, 600 of them, then one frame that takes 100 ms and a few after it,
// timed at their presents. Beside them, the machine's own pace: 600 bare sleeps to the same
// 16, 17, 17 ms schedule, with nothing drawn or presented, timed as they wake; where these
// stray, no program that sleeps between its frames keeps a closer pace.
// The probe watches every sleep to a deadline (it is linked with --wrap=clock_nanosleep) and
// knows how late the machine woke each one, the game's sleeps before its presents included:
// taking each wake's lateness out of its present's time leaves the game's own part of the
// pace, its work and its present after the wake.
// Prints the distribution of the intervals between presents and summary lines
//   pacing total_ms=T min_ms=A max_ms=B after_slow_ms=S
//   bare_sleep min_ms=A max_ms=B outside=N game_outside=M
//   late_wakes bare=W game=G own_min_ms=A own_max_ms=B own_outside=K
// (N, M and K: the intervals outside 15 .. 18 ms, of the sleeps, of the presents and of the
// presents with their sleeps' late wakes taken out; W and G: the sleeps woken over 1 ms
// late) for scripts/bench.sh.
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

double Ms(const timespec& time) {
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return Ms(now);
}

// How late the machine woke this thread's latest sleep to a deadline still ahead of it; 0
// until one has slept, and after a wait for a deadline already gone (no sleep at all).
thread_local double wokeLateMs = 0;

// A moment the pace is timed at, a wake or a present, and how late the machine woke the sleep
// that came before it.
struct Moment {
  double atMs;
  double wokeLateMs;
};

// The wakes of `count` sleeps to the game's schedule at 60 frames a second: 16 ms, then 17,
// 17, each to a deadline on the monotonic clock.
std::vector<Moment> BareSleeps(int count) {
  std::vector<Moment> wakes;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (int frame = 0; frame < count; ++frame) {
    next.tv_nsec += (frame % 3 == 0 ? 16 : 17) * 1000000L;
    if (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
    }
    wakes.push_back({NowMs(), wokeLateMs});
  }
  return wakes;
}

// The time of the latest present, as the backend tells of each.
double presentedAt = 0;
void Presented() { presentedAt = NowMs(); }

// One iteration of the game's frame loop; gives the time of its present (what follows the
// present in the frame, the clear and the close check, is not the frame's pace) and how late
// its sleep to the schedule's deadline woke. A frame of extra work is made by taking that
// long before it, which the schedule cannot tell from work inside it.
Moment Frame(double extraWorkMs = 0) {
  if (extraWorkMs > 0) Delay(static_cast<int>(extraWorkMs));
  presentedAt = 0;
  wokeLateMs = 0;
  RunFrame();
  return {presentedAt > 0 ? presentedAt : NowMs(), wokeLateMs};
}

// The intervals between moments; with the late wakes taken out, each moment counts as if its
// sleep had woken on time.
std::vector<double> Intervals(const std::vector<Moment>& moments, bool lateTakenOut) {
  std::vector<double> intervals;
  for (size_t i = 1; i < moments.size(); ++i) {
    double interval = moments[i].atMs - moments[i - 1].atMs;
    if (lateTakenOut) interval -= moments[i].wokeLateMs - moments[i - 1].wokeLateMs;
    intervals.push_back(interval);
  }
  return intervals;
}

// An interval that strays past a millisecond from the schedule's 16 or 17 ms.
bool Strays(double ms) { return ms < 15.0 || ms > 18.0; }

long Strays(const std::vector<double>& intervals) {
  return static_cast<long>(std::count_if(intervals.begin(), intervals.end(),
                                         [](double ms) { return Strays(ms); }));
}

// The sleeps among the moments that the machine woke over a millisecond late.
long LateWakes(const std::vector<Moment>& moments) {
  return static_cast<long>(std::count_if(moments.begin() + 1, moments.end(),
                                         [](const Moment& m) { return m.wokeLateMs > 1.0; }));
}

}  // namespace

extern "C" int __real_clock_nanosleep(clockid_t clock, int flags, const timespec* until,
                                      timespec* left);

extern "C" int __wrap_clock_nanosleep(clockid_t clock, int flags, const timespec* until,
                                      timespec* left) {
  const bool toDeadline = clock == CLOCK_MONOTONIC && (flags & TIMER_ABSTIME) != 0;
  const bool ahead = toDeadline && NowMs() < Ms(*until);
  const int result = __real_clock_nanosleep(clock, flags, until, left);
  if (toDeadline && result == 0) wokeLateMs = ahead ? NowMs() - Ms(*until) : 0;
  return result;
}

int main(int argc, char** argv) {
  constexpr int frames = 600;
  // The first wake comes from an arbitrary moment: only the intervals after it count.
  const std::vector<Moment> bareWakes = BareSleeps(frames + 1);
  const std::vector<double> bare = Intervals(bareWakes, false);
  bench::StartGame(argc, argv);
  sdl::ObservePresents(Presented);
  std::vector<Moment> presents;
  for (int i = 0; i <= frames; ++i) presents.push_back(Frame());
  const std::vector<double> intervals = Intervals(presents, false);
  const std::vector<double> own = Intervals(presents, true);
  double last = presents.back().atMs;
  const double total = last - presents.front().atMs;
  const double slow = Frame(100).atMs - last;
  last += slow;
  std::vector<double> after;
  for (int i = 0; i < 3; ++i) {
    const double now = Frame().atMs;
    after.push_back(now - last);
    last = now;
  }

  std::map<long, int> histogram;
  for (double interval : intervals) ++histogram[std::lround(interval * 10)];
  std::printf("intervals of %d frames in a window (ms, to 0.1):\n", frames);
  for (const auto& [tenths, count] : histogram) {
    std::printf("  %5.1f  %4d\n", static_cast<double>(tenths) / 10, count);
  }
  // Where the intervals that stray past a millisecond fall, at the start or anywhere, and how
  // late the machine woke the sleeps before the two presents of each.
  std::printf("intervals outside 15 .. 18 ms (frame: ms, the sleeps' late wakes in brackets):");
  for (size_t i = 0; i < intervals.size(); ++i) {
    if (Strays(intervals[i])) {
      std::printf(" %zu: %.2f (%.2f %.2f)", i + 1, intervals[i], presents[i].wokeLateMs,
                  presents[i + 1].wokeLateMs);
    }
  }
  std::printf("\n");
  const auto [low, high] = std::minmax_element(intervals.begin(), intervals.end());
  std::printf("a frame of 100 ms work took %.2f ms; the next three: %.2f %.2f %.2f ms\n", slow,
              after[0], after[1], after[2]);
  const auto [bareLow, bareHigh] = std::minmax_element(bare.begin(), bare.end());
  const auto [ownLow, ownHigh] = std::minmax_element(own.begin(), own.end());
  std::printf("pacing total_ms=%.3f min_ms=%.3f max_ms=%.3f after_slow_ms=%.3f\n", total, *low,
              *high, after[0]);
  std::printf("bare_sleep min_ms=%.3f max_ms=%.3f outside=%ld game_outside=%ld\n", *bareLow,
              *bareHigh, Strays(bare), Strays(intervals));
  std::printf("late_wakes bare=%ld game=%ld own_min_ms=%.3f own_max_ms=%.3f own_outside=%ld\n",
              LateWakes(bareWakes), LateWakes(presents), *ownLow, *ownHigh, Strays(own));
  EndProgram(0);
}
