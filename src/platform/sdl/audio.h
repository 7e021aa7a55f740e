// The sound device and the mixer that feeds it (audio.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "mixer.h"

namespace sdl {

// The game's mixer (audio.cpp): the game's channels are made and started in it through
// platform.h on the program's thread, the device's callback mixes from it on the device's
// thread, and TendAudio keeps it at a lost device's pace on the program's thread.
extern Mixer mixer;

// Called by the first present: the device is opened once a run; without one the game
// runs silent and says so once.
void OpenAudio();
// Called by the first OpenDisplay, before the device opens: the sounds the game plays
// from then on wait in the mixer for the device.
void AwaitAudio();
// Called as the program ends; false when the device was left closing on a thread of its
// own, and SDL must not close it again.
bool CloseAudio();
// Called by input.cpp when SDL says a device went away: the mixer carries on without it.
void AudioDeviceRemoved(Uint32 device);
// Called at each present: a lost device is tried again now and then, and the mixer kept
// at the device's pace meanwhile.
void TendAudio();
// For the audio probe, never the game: set after StartPlatform, before the first display opens the device, a function told
// of every buffer the mixer has filled for the device, on the device's thread; null tells
// no one.
using BufferObserver = void (*)(const int16_t* samples, int frames);
void ObserveBuffers(BufferObserver observer);

}  // namespace sdl
