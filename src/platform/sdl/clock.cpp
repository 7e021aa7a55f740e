// The monotonic clock the frame pacing runs on, and sleeping to a deadline on it: the
// target's own where it has one (target.h), else the POSIX clock.
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "clock.h"
#include "target.h"

namespace {

constexpr int64_t nsPerSecond = 1000000000;

int64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * nsPerSecond + now.tv_nsec;
}

timespec Timespec(int64_t ns) {
  timespec time{};
  time.tv_sec = static_cast<time_t>(ns / nsPerSecond);
  time.tv_nsec = static_cast<long>(ns % nsPerSecond);
  return time;
}

// Once the system has refused a sleep to a deadline, the rest of the run sleeps for the time
// left before each deadline instead. Stays at file level: the clock is the system's, not the
// run's, and the benches and the tests sleep on it with no backend made.
bool sleepsForTimeLeft = false;

void SleepForTimeLeft(int64_t deadline) {
  const int64_t left = deadline - Now();
  if (left <= 0) return;
  timespec wait = Timespec(left);
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

// clock_nanosleep gives its error as its result; some C libraries give -1 and errno instead.
int SleepToDeadline(const timespec& until) {
  const int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
  return result == -1 ? errno : result;
}

void SleepUntil(int64_t deadline) {
  if (!sleepsForTimeLeft) {
    const timespec until = Timespec(deadline);
    int error = 0;
    while ((error = SleepToDeadline(until)) == EINTR) {
    }
    if (error == 0) return;
    std::fprintf(stderr, "quendrel: the system refuses to sleep to a deadline (%s); "
                         "sleeping for the time left instead\n", std::strerror(error));
    sleepsForTimeLeft = true;
  }
  SleepForTimeLeft(deadline);
}

}  // namespace

namespace sdl {

int64_t NowNs() {
  if (const auto now = TheTarget().now) return now();
  return Now();
}

void SleepUntilNs(int64_t deadline) {
  if (const auto sleepUntil = TheTarget().sleepUntil) return sleepUntil(deadline);
  SleepUntil(deadline);
}

}  // namespace sdl
