// Time on the monotonic clock: nanoseconds and the sleep to a deadline from clock.cpp
// (windows/clock.cpp on Windows), milliseconds from time.cpp.
#pragma once

#include <cstdint>

namespace sdl {

// Nanoseconds on the monotonic clock.
int64_t NowNs();
// Sleeps until `deadline` on that clock; a deadline already gone returns at once. Called by
// SleepUntilMs and Delay.
void SleepUntilNs(int64_t deadline);

// Milliseconds on the monotonic clock: the frame schedule's and the sound's time.
int64_t NowMs();
// Called by the present, before the frame is handed over: sleeps until `deadline` on that
// clock, and returns at once for a deadline already gone.
void SleepUntilMs(int64_t deadline);

// For tests, never the game: a clock of their own in place of the monotonic one for the
// milliseconds above (the frame schedule's, the sound's and the game's counter), null for
// the monotonic one again. `now` gives its time, and `sleepUntil` stands for the sleep
// to a deadline on it. time.cpp.
struct StandInClock {
  int64_t (*now)();
  void (*sleepUntil)(int64_t deadline);
};
void UseClock(const StandInClock* clock);

}  // namespace sdl
