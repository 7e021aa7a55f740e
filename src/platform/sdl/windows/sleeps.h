// The ways the Windows build sleeps to a frame's deadline (windows/clock.cpp). The clock
// chooses one at its first sleep; the pacing probe sets each in turn to time what it costs.
#pragma once

namespace sdl {

enum class SleepWay {
  none,                 // not chosen yet
  highResolutionTimer,  // a waitable timer that wakes at the deadline itself
  timerPeriod,          // a timer period of 1 ms, the last millisecond waited out by yielding
  timeLeft,             // Sleep for the milliseconds left, after a refused timer wait
};

SleepWay CurrentSleepWay();
void UseSleepWay(SleepWay way);

}  // namespace sdl
