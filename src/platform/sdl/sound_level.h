// The level the game's mix is heard at, over the mixer's own: off while the player has the
// sound off (the M key, which the game never sees, or the page's button) and while the page
// is hidden. It slides to its new level rather than jumps, so that no click is heard.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace sdl {

// The slide of the level from one frame to the next, toward off or on.
class LevelSlide {
 public:
  // FRAMES stereo frames at RATE set to the level, sliding toward silence while the sound is
  // OFF or the page HIDDEN.
  void Apply(int16_t* samples, int frames, int rate, bool isOff, bool isHidden);

 private:
  float level_ = 1.0f;     // the gain given to the last frame
  bool slow_ = false;      // the slide under way is a hidden page's, out or back in
};

// The run's sound level, in its audio (audio.h), which applies it to the mix; a test may
// make one of its own.
class SoundLevel {
 public:
  // Sound off (true) or on, from now on: set by TakeKey as M turns it over, and by the
  // page's sound button (web/page.cpp) on the program's thread; the device's thread reads it
  // at each buffer (Apply).
  void SetOff(bool isOff);
  // Whether the sound is off now: asked as M turns it over, from any thread.
  bool Off() const;
  // Called by the page (web/page.cpp) as its tab is hidden (true) or shown again: a hidden
  // page's sound fades out within a quarter of a second, and back in on its return.
  void SetHidden(bool isHidden);
  // Called by the page as each display opens: `told` is told on the program's thread, inside
  // the query that took M in, each time M turns the sound off or on (the page shows and keeps
  // the choice). Null tells no one.
  void WhenSwitched(void (*told)(bool off));

  // Called by the device's callback (audio.cpp) on the device's thread, for each buffer once
  // the mixer has filled it: the mixer's FRAMES stereo frames at RATE, on their way to the
  // device, set to the level.
  void Apply(int16_t* samples, int frames, int rate);

  // By input.cpp, for each of SDL's events before the game's messages are made of it: true
  // when the event is the sound's key (M pressed or let go, or the letter it typed), which is
  // then the platform's, not the game's.
  bool TakeKey(const SDL_Event& event);

 private:
  std::atomic<bool> off{false};
  std::atomic<bool> hidden{false};
  void (*switchTold)(bool) = nullptr;
  LevelSlide deviceSlide;  // the device thread's
  // After M went down, the letter it types is the sound's too.
  bool letterPending = false;
};

}  // namespace sdl
