// Time on the monotonic clock: nanoseconds and the sleep to a deadline from clock.cpp (the
// target's own clock where it has one), milliseconds from time.cpp.
#pragma once

#include <cstdint>

namespace sdl {

// Nanoseconds on the monotonic clock: read by time.cpp for the milliseconds below and for
// Delay, and by the controllers' mappings to keep within their time each frame.
int64_t NowNs();
// Called by SleepUntilMs and Delay (time.cpp): sleeps until `deadline` on that clock; a
// deadline already gone returns at once.
void SleepUntilNs(int64_t deadline);

// Milliseconds on the monotonic clock (or a test's stand-in): read by the present for the
// frame schedule, by the game's counter (the platform's milliseconds) and by the waits for
// the window manager's answers, which give up after so long.
int64_t NowMs();
// Called by the present, before the frame is handed over: sleeps until `deadline` on that
// clock, and returns at once for a deadline already gone.
void SleepUntilMs(int64_t deadline);

// For tests, never the game: a clock of their own in place of the monotonic one for the
// milliseconds above (the frame schedule's, the sound's and the game's counter). `now`
// gives its time, and `sleepUntil` stands for the sleep to a deadline on it.
struct StandInClock {
  int64_t (*now)();
  void (*sleepUntil)(int64_t deadline);
};
// The run's milliseconds (backend_state.h; time.cpp), read by NowMs and SleepUntilMs: the
// monotonic clock's, or a test's stand-in, set by the frame-pace test before it opens a
// display and put back to null by it at its end.
struct RunClock {
  const StandInClock* standIn = nullptr;

  int64_t NowMs() const;
  void SleepUntilMs(int64_t deadline) const;
};

}  // namespace sdl
