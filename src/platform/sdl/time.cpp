// The game's millisecond counter and delay, and the frame schedule's milliseconds, all on the
// monotonic clock of clock.cpp.
#include "backend_state.h"
#include "clock.h"
#include "input.h"
#include "platform.h"

namespace {

constexpr int64_t nsPerMs = 1000000;

}  // namespace

namespace sdl {

int64_t RunClock::NowMs() const { return standIn ? standIn->now() : NowNs() / nsPerMs; }

void RunClock::SleepUntilMs(int64_t deadline) const {
  if (standIn) {
    standIn->sleepUntil(deadline);
  } else {
    SleepUntilNs(deadline * nsPerMs);
  }
}

int64_t NowMs() { return TheBackend().clock.NowMs(); }

void SleepUntilMs(int64_t deadline) { TheBackend().clock.SleepUntilMs(deadline); }

}  // namespace sdl

int32_t MillisecondCounter() {
  return static_cast<int32_t>(static_cast<uint32_t>(sdl::NowMs()));
}

// A game that waits without presenting looks at the window system again after each wait.
void Delay(int milliseconds) {
  if (milliseconds > 0) sdl::SleepUntilNs(sdl::NowNs() + milliseconds * nsPerMs);
  sdl::TheBackend().input.LookAgain();
}
