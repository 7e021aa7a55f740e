// Time on the monotonic clock (clock.cpp, windows/clock.cpp on Windows).
#pragma once

#include <cstdint>

namespace sdl {

// Milliseconds on the monotonic clock: the frame schedule's and the sound's time.
int64_t NowMs();
// Called by the present, before the frame is handed over: sleeps until `deadline` on that
// clock, and returns at once for a deadline already gone.
void SleepUntilMs(int64_t deadline);

}  // namespace sdl
