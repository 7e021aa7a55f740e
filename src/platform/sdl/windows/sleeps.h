// The ways the Windows build sleeps to a frame's deadline (windows/waitable_timer.cpp). The clock
// chooses one at its first sleep; the pacing probe sets each in turn to time what it costs.
#pragma once

namespace sdl {

enum class SleepWay {
  none,                 // not chosen yet
  highResolutionTimer,  // a waitable timer that wakes at the deadline itself
  timerPeriod,          // a timer period of 1 ms, the last millisecond waited out by yielding
  timeLeft,             // Sleep for the milliseconds left, after a refused timer wait
};

// Asked by the pacing probe after its sleeps: the way the clock sleeps now (none before
// its first sleep).
SleepWay CurrentSleepWay();
// Called by the pacing probe between its rounds of sleeps, never by the game: the clock
// sleeps that way from now on (none: it chooses again at its next sleep).
void UseSleepWay(SleepWay way);

}  // namespace sdl
