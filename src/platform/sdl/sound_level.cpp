// Sound off or on, and the fade of a hidden page, applied to the mix on its way to the device.
#include "sound_level.h"

#include <algorithm>
#include <atomic>

namespace sdl {

namespace {

// Seconds from full to nothing: a switch by the player, a page hidden or shown.
constexpr float switchSeconds = 0.02f;
constexpr float hideSeconds = 0.25f;

std::atomic<bool> off{false};
std::atomic<bool> hidden{false};
void (*switchTold)(bool) = nullptr;
LevelSlide deviceSlide;  // the device thread's
// After M went down, the letter it types is the sound's too.
bool letterPending = false;

bool IsSoundKey(const SDL_KeyboardEvent& key) {
  return key.keysym.scancode == SDL_SCANCODE_M &&
         (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
}

}  // namespace

void SetSoundOff(bool isOff) { off.store(isOff, std::memory_order_relaxed); }

bool SoundOff() { return off.load(std::memory_order_relaxed); }

void SetSoundHidden(bool isHidden) { hidden.store(isHidden, std::memory_order_relaxed); }

void WhenSoundSwitched(void (*told)(bool)) { switchTold = told; }

void ApplySoundLevel(int16_t* samples, int frames, int rate) { deviceSlide.Apply(samples, frames, rate); }

void LevelSlide::Apply(int16_t* samples, int frames, int rate) {
  const bool isOff = off.load(std::memory_order_relaxed);
  const bool isHidden = hidden.load(std::memory_order_relaxed);
  const float target = isOff || isHidden ? 0.0f : 1.0f;
  if (isHidden) slow_ = true;
  if (isOff && !isHidden) slow_ = false;
  if (level_ == target && target == 1.0f) {
    slow_ = false;
    return;
  }
  const float seconds = slow_ ? hideSeconds : switchSeconds;
  const float step = 1.0f / std::max(1.0f, seconds * static_cast<float>(std::max(rate, 1)));
  for (int i = 0; i < frames; ++i) {
    if (level_ < target) level_ = std::min(target, level_ + step);
    if (level_ > target) level_ = std::max(target, level_ - step);
    for (int c = 0; c < 2; ++c) {
      int16_t& sample = samples[2 * i + c];
      sample = static_cast<int16_t>(static_cast<float>(sample) * level_);
    }
  }
}

bool TakeSoundKey(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      letterPending = false;
      if (!IsSoundKey(event.key)) return false;
      if (event.key.repeat == 0) {
        SetSoundOff(!SoundOff());
        if (switchTold) switchTold(SoundOff());
      }
      letterPending = true;
      return true;
    case SDL_KEYUP: return IsSoundKey(event.key);
    case SDL_TEXTINPUT: {
      const bool letter = letterPending && (event.text.text[0] == 'm' || event.text.text[0] == 'M') &&
                          event.text.text[1] == '\0';
      letterPending = false;
      return letter;
    }
    default: return false;
  }
}

}  // namespace sdl
