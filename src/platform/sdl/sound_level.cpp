// Sound off or on, and the fade of a hidden page, applied to the mix on its way to the device.
#include "sound_level.h"

#include <algorithm>
#include <atomic>

namespace sdl {

namespace {

// Seconds from full to nothing: a switch by the player, a page hidden or shown.
constexpr float switchSeconds = 0.02f;
constexpr float hideSeconds = 0.25f;

bool IsSoundKey(const SDL_KeyboardEvent& key) {
  // Matched by the key's place, whatever letter it types; Shift may be held, but with Ctrl, Alt or
  // GUI the press is not taken.
  return key.keysym.scancode == SDL_SCANCODE_M &&
         (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
}

}  // namespace

// Relaxed order is enough, as each flag stands alone and guards no other data.
void SoundLevel::SetOff(bool isOff) { off.store(isOff, std::memory_order_relaxed); }

bool SoundLevel::Off() const { return off.load(std::memory_order_relaxed); }

void SoundLevel::SetHidden(bool isHidden) { hidden.store(isHidden, std::memory_order_relaxed); }

void SoundLevel::WhenSwitched(void (*told)(bool)) { switchTold = told; }

void SoundLevel::Apply(int16_t* samples, int frames, int rate) {
  deviceSlide.Apply(samples, frames, rate, off.load(std::memory_order_relaxed),
                    hidden.load(std::memory_order_relaxed));
}

void LevelSlide::Apply(int16_t* samples, int frames, int rate, bool isOff, bool isHidden) {
  const float target = isOff || isHidden ? 0.0f : 1.0f;
  // Stays set once the page is shown again, so the way back in is slow too, until full level
  // clears it.
  if (isHidden) slow_ = true;
  if (isOff && !isHidden) slow_ = false;
  // Only full level may skip the loop: at silence the samples must still be multiplied by zero.
  if (level_ == target && target == 1.0f) {
    slow_ = false;
    return;
  }
  const float seconds = slow_ ? hideSeconds : switchSeconds;
  // At a rate of 48000 a switch takes 960 frames, 1/960 a frame, and a hidden page's fade 12000.
  const float step = 1.0f / std::max(1.0f, seconds * static_cast<float>(std::max(rate, 1)));
  for (int i = 0; i < frames; ++i) {
    // Clamping lands the level exactly on the target, which the equality test above needs.
    if (level_ < target) level_ = std::min(target, level_ + step);
    if (level_ > target) level_ = std::max(target, level_ - step);
    for (int c = 0; c < 2; ++c) {
      int16_t& sample = samples[2 * i + c];
      sample = static_cast<int16_t>(static_cast<float>(sample) * level_);
    }
  }
}

bool SoundLevel::TakeKey(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      letterPending = false;
      if (!IsSoundKey(event.key)) return false;
      // A held key's repeats are still taken, but do not switch again.
      if (event.key.repeat == 0) {
        SetOff(!Off());
        if (switchTold) switchTold(Off());
      }
      letterPending = true;
      return true;
    case SDL_KEYUP: return IsSoundKey(event.key);
    case SDL_TEXTINPUT: {
      // Where the key types another letter, that text is left to the game.
      const bool letter = letterPending && (event.text.text[0] == 'm' || event.text.text[0] == 'M') &&
                          event.text.text[1] == '\0';
      letterPending = false;
      return letter;
    }
    default: return false;
  }
}

}  // namespace sdl
