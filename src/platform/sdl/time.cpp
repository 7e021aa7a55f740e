// The game's millisecond counter and delay, and the frame schedule's milliseconds, all on the
// monotonic clock of clock.cpp.
#include "clock.h"
#include "input.h"
#include "platform.h"

namespace {

constexpr int64_t nsPerMs = 1000000;

const sdl::StandInClock* standIn = nullptr;  // a test's clock, else the monotonic one

}  // namespace

namespace sdl {

int64_t NowMs() { return standIn ? standIn->now() : NowNs() / nsPerMs; }

void SleepUntilMs(int64_t deadline) {
  if (standIn) {
    standIn->sleepUntil(deadline);
  } else {
    SleepUntilNs(deadline * nsPerMs);
  }
}

void UseClock(const StandInClock* clock) { standIn = clock; }

}  // namespace sdl

int32_t MillisecondCounter() {
  return static_cast<int32_t>(static_cast<uint32_t>(sdl::NowMs()));
}

// A game that waits without presenting looks at the window system again after each wait.
void Delay(int milliseconds) {
  if (milliseconds > 0) sdl::SleepUntilNs(sdl::NowNs() + milliseconds * nsPerMs);
  sdl::LookAgain();
}
