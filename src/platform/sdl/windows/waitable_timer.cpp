// Time on Windows: the monotonic clock the frame pacing runs on, and sleeping to a deadline
// on it. The clock is the performance counter. The sleeps go to a deadline on it with a
// high-resolution waitable timer; a Windows too old for one has its timer period set to 1 ms
// and waits the last millisecond out by yielding. Should a wait fail, the rest of the run
// sleeps for the time left, a millisecond at a time.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <timeapi.h>

#include <cstdio>

#include "windows/sleeps.h"
#include "windows_desktop.h"

namespace {

constexpr int64_t nsPerMs = 1000000;
constexpr int64_t nsPerSecond = 1000000000;
// CreateWaitableTimerExW's flag for a timer not held to the system's timer period
// (Windows 10 version 1803 on); older headers do not name it.
constexpr DWORD highResolutionTimer = 0x00000002;

int64_t CounterFrequency() {
  static const int64_t frequency = [] {
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    return static_cast<int64_t>(value.QuadPart);
  }();
  return frequency;
}

int64_t Now() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const int64_t ticks = counter.QuadPart;
  const int64_t frequency = CounterFrequency();
  return ticks / frequency * nsPerSecond + ticks % frequency * nsPerSecond / frequency;
}

struct Sleeper {
  sdl::SleepWay way = sdl::SleepWay::none;
  HANDLE timer = nullptr;
};
// Stays at file level: the clock is the system's, not the run's, and the pacing probe and
// the tests sleep on it with no backend made.
Sleeper sleeper;

void StartTimerPeriod() {
  timeBeginPeriod(1);
  sleeper.timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
  sleeper.way = sleeper.timer ? sdl::SleepWay::timerPeriod : sdl::SleepWay::timeLeft;
}

void ChooseWay() {
  sleeper.timer = CreateWaitableTimerExW(nullptr, nullptr, highResolutionTimer, TIMER_ALL_ACCESS);
  if (sleeper.timer) {
    sleeper.way = sdl::SleepWay::highResolutionTimer;
  } else {
    StartTimerPeriod();
  }
}

// Waits `ns` on the timer; false when Windows refused the wait.
bool WaitOnTimer(int64_t ns) {
  LARGE_INTEGER due{};
  due.QuadPart = -(ns / 100);  // negative: relative, in units of 100 ns
  if (due.QuadPart == 0) return true;
  if (!SetWaitableTimer(sleeper.timer, &due, 0, nullptr, nullptr, FALSE)) return false;
  return WaitForSingleObject(sleeper.timer, INFINITE) == WAIT_OBJECT_0;
}

void SleepForTimeLeft(int64_t deadline) {
  const int64_t left = deadline - Now();
  if (left > 0) Sleep(static_cast<DWORD>((left + nsPerMs - 1) / nsPerMs));
}

void GiveUpTimer() {
  std::fprintf(stderr, "quendrel: Windows refused a timer wait (error %lu); "
                       "sleeping for the time left instead\n", GetLastError());
  std::fflush(stderr);
  if (sleeper.way == sdl::SleepWay::highResolutionTimer) timeBeginPeriod(1);
  CloseHandle(sleeper.timer);
  sleeper.timer = nullptr;
  sleeper.way = sdl::SleepWay::timeLeft;
}

// The timer, whose wakes come at the timer period, up to a millisecond before the deadline;
// then the rest by yielding.
bool SleepByPeriod(int64_t deadline) {
  const int64_t wait = deadline - Now() - nsPerMs;
  if (wait > 0 && !WaitOnTimer(wait)) return false;
  while (Now() < deadline) SwitchToThread();
  return true;
}

void SleepUntil(int64_t deadline) {
  if (sleeper.way == sdl::SleepWay::none) ChooseWay();
  bool slept = true;
  switch (sleeper.way) {
    case sdl::SleepWay::highResolutionTimer: {
      const int64_t left = deadline - Now();
      if (left > 0) slept = WaitOnTimer(left);
      break;
    }
    case sdl::SleepWay::timerPeriod: slept = SleepByPeriod(deadline); break;
    case sdl::SleepWay::none:
    case sdl::SleepWay::timeLeft: SleepForTimeLeft(deadline); break;
  }
  if (!slept) {
    GiveUpTimer();
    SleepForTimeLeft(deadline);
  }
}

}  // namespace

namespace sdl {

int64_t windows_desktop::Now() { return ::Now(); }

void windows_desktop::SleepUntil(int64_t deadline) { ::SleepUntil(deadline); }

SleepWay CurrentSleepWay() { return sleeper.way; }

void UseSleepWay(SleepWay way) {
  if (sleeper.timer) CloseHandle(sleeper.timer);
  sleeper = Sleeper{};
  switch (way) {
    case SleepWay::none: break;
    case SleepWay::highResolutionTimer: ChooseWay(); break;
    case SleepWay::timerPeriod: StartTimerPeriod(); break;
    case SleepWay::timeLeft:
      timeBeginPeriod(1);
      sleeper.way = SleepWay::timeLeft;
      break;
  }
}

}  // namespace sdl
