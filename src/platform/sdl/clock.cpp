// Time: the millisecond counter, delays, and the monotonic clock the frame pacing runs on.
#include <time.h>

#include <cerrno>

#include "platform.h"
#include "sdl_backend.h"

namespace {

constexpr int64_t nsPerMs = 1000000;
constexpr int64_t nsPerSecond = 1000000000;

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * nsPerSecond + now.tv_nsec;
}

void SleepUntilNs(int64_t deadline) {
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadline / nsPerSecond);
  until.tv_nsec = static_cast<long>(deadline % nsPerSecond);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace

namespace sdl {

int64_t NowMs() { return NowNs() / nsPerMs; }

void SleepUntilMs(int64_t deadline) { SleepUntilNs(deadline * nsPerMs); }

}  // namespace sdl

int32_t MillisecondCounter() {
  return static_cast<int32_t>(static_cast<uint32_t>(sdl::NowMs()));
}

// A game that waits without presenting looks at the window system again after each wait.
void Delay(int milliseconds) {
  if (milliseconds > 0) SleepUntilNs(NowNs() + milliseconds * nsPerMs);
  sdl::LookAgain();
}
