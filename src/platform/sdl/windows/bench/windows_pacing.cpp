// The Windows build's frame pacing, run as a player runs the game (under Wine on this
// machine). First each way the clock can sleep to a deadline (sleeps.h), 300 bare
// sleeps to the game's 16, 17, 17 ms schedule with nothing drawn: how the wakes keep to it,
// how many come over a millisecond late, and the processor time the waiting takes. Then the
// title screen's frames in a window, 600 of them, timed at their presents, with the way the
// clock chooses by itself. Prints for scripts/bench.sh
//   way name=N min_ms=A max_ms=B outside=K late=L cpu_percent=C   (one line a way)
//   chosen name=N
//   pacing total_ms=T min_ms=A max_ms=B outside=K
// (K: the intervals outside 15 .. 18 ms; L: the wakes over 1 ms after their deadline).
#define SDL_MAIN_HANDLED  // the program starts at its own main, as the game does
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game_setup.h"
#include "sdl_backend.h"
#include "../sleeps.h"

namespace {

double NowMs() {
  LARGE_INTEGER counter{};
  LARGE_INTEGER frequency{};
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) * 1e3 / static_cast<double>(frequency.QuadPart);
}

// The processor time of this process so far, user and kernel, in milliseconds.
double ProcessorMs() {
  FILETIME created{}, ended{}, kernel{}, user{};
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto ms = [](const FILETIME& time) {
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

const char* Name(sdl::SleepWay way) {
  switch (way) {
    case sdl::SleepWay::highResolutionTimer: return "high_resolution_timer";
    case sdl::SleepWay::timerPeriod: return "timer_period";
    case sdl::SleepWay::timeLeft: return "time_left";
    case sdl::SleepWay::none: break;
  }
  return "none";
}

bool Strays(double ms) { return ms < 15.0 || ms > 18.0; }

struct Spread {
  double low, high;
  long outside;
};

Spread SpreadOf(const std::vector<double>& moments) {
  std::vector<double> intervals;
  for (size_t i = 1; i < moments.size(); ++i) intervals.push_back(moments[i] - moments[i - 1]);
  const auto [low, high] = std::minmax_element(intervals.begin(), intervals.end());
  return {*low, *high, static_cast<long>(std::count_if(intervals.begin(), intervals.end(),
                                                        [](double ms) { return Strays(ms); }))};
}

void BareSleeps(sdl::SleepWay way, int count) {
  sdl::UseSleepWay(way);
  std::vector<double> wakes;
  long late = 0;
  const double processorBefore = ProcessorMs();
  const double start = NowMs();
  // On the monotonic clock itself: the run's backend, whose milliseconds go by it, is not
  // made yet.
  int64_t deadline = sdl::NowNs() / 1000000;
  for (int frame = 0; frame <= count; ++frame) {
    deadline += frame % 3 == 0 ? 16 : 17;
    sdl::SleepUntilNs(deadline * 1000000);
    const double woke = NowMs();
    if (woke - static_cast<double>(deadline) > 1.0 && frame > 0) ++late;
    wakes.push_back(woke);
  }
  const double cpu = 100 * (ProcessorMs() - processorBefore) / (NowMs() - start);
  const Spread spread = SpreadOf(wakes);
  std::printf("way name=%s min_ms=%.3f max_ms=%.3f outside=%ld late=%ld cpu_percent=%.2f\n",
              Name(sdl::CurrentSleepWay()), spread.low, spread.high, spread.outside, late, cpu);
  std::fflush(stdout);
}

double presentedAt = 0;
void Presented() { presentedAt = NowMs(); }

}  // namespace

int main(int argc, char** argv) {
  for (sdl::SleepWay way : {sdl::SleepWay::highResolutionTimer, sdl::SleepWay::timerPeriod,
                            sdl::SleepWay::timeLeft}) {
    BareSleeps(way, 300);
  }
  sdl::UseSleepWay(sdl::SleepWay::none);

  constexpr int frames = 600;
  bench::StartGame(argc, argv);
  sdl::ObservePresents(Presented);
  std::vector<double> presents;
  for (int i = 0; i <= frames; ++i) {
    presentedAt = 0;
    RunFrame();
    presents.push_back(presentedAt > 0 ? presentedAt : NowMs());
  }
  const Spread spread = SpreadOf(presents);
  std::printf("chosen name=%s\n", Name(sdl::CurrentSleepWay()));
  std::printf("pacing total_ms=%.3f min_ms=%.3f max_ms=%.3f outside=%ld\n",
              presents.back() - presents.front(), spread.low, spread.high, spread.outside);
  std::fflush(stdout);
  EndProgram(0);
}
