// The mixer: every playing channel resampled to the device rate, set at its level, summed
// and limited.
#include "mixer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int fractionBits = 32;
constexpr uint64_t fractionMask = (uint64_t{1} << fractionBits) - 1;
constexpr float fullScale = 32767.0f;

// Music still arriving plays, waiting for its frames, even before its file has come and
// told its rate and channels (a web page's track fetched behind the title).
bool Playable(const SoundHandle& sound) {
  if (!sound) return false;
  const ReadableFrames readable = sound->Readable();
  if (!readable.whole && readable.frames == 0) return true;
  if (sound->rate <= 0 || (sound->channels != 1 && sound->channels != 2)) return false;
  return readable.frames > 0;
}

int32_t Between(int32_t from, int32_t to, uint64_t fraction) {
  return from + static_cast<int32_t>((static_cast<int64_t>(to - from) *
                                      static_cast<int64_t>(fraction)) >> fractionBits);
}

// A gain that moves by step each frame and stays within 0 and 1: a fade in or out.
struct Ramp {
  float level;  // the sound's own gain
  float at = 1.0f;
  float step = 0.0f;
};

// What MixSound did: whether the sound goes on, and the frames of it that were heard.
struct Heard {
  bool goesOn = true;
  int frames = 0;
};

// Adds count frames of a sound, from frame at on, into sum (stereo pairs) at one gain.
void AddAsItStands(const int16_t* samples, size_t at, bool stereo, float gain, float* sum,
                   int count) {
  if (stereo) {
    const int16_t* from = samples + 2 * at;
    for (int i = 0; i < 2 * count; ++i) sum[i] += gain * static_cast<float>(from[i]);
  } else {
    const int16_t* from = samples + at;
    for (int i = 0; i < count; ++i) {
      const float value = gain * static_cast<float>(from[i]);
      sum[2 * i] += value;
      sum[2 * i + 1] += value;
    }
  }
}

// Adds up to frames of the sound from position into sum (stereo pairs), scaled by the ramp,
// and advances position. A sound that does not loop has ended when it no longer goes on.
// Music still being decoded is read no further than its decoders have written: where the
// frames run out the sound waits at its position, and the rest of the buffer is silent.
Heard MixSound(const Sound& sound, uint64_t& position, int deviceRate, const Ramp& ramp,
               float* sum, int frames) {
  const ReadableFrames readable = sound.Readable();
  const size_t length = readable.frames;
  const bool whole = readable.whole;
  if (whole && length == 0) return {false, 0};
  const uint64_t end = static_cast<uint64_t>(length) << fractionBits;
  const uint64_t step = (static_cast<uint64_t>(sound.rate) << fractionBits) /
                        static_cast<uint64_t>(deviceRate);
  const int16_t* samples = readable.samples;
  const bool stereo = sound.channels == 2;
  float fade = ramp.at;
  // Music that became whole while it waited may have stepped past its end.
  if (whole && position >= end) {
    if (!sound.loops) return {false, 0};
    position %= end;
  }
  // A sound at the device's rate, at a steady level, on a whole frame: every frame it gives
  // falls on one of its own, so up to the frame before its last it is added as it stands, a
  // few values at a time.
  const uint64_t wholeStep = uint64_t{1} << fractionBits;
  const bool asItStands = step == wholeStep && ramp.step == 0.0f && fade >= 0.0f && fade <= 1.0f;
  for (int i = 0; i < frames; ++i) {
    const size_t at = static_cast<size_t>(position >> fractionBits);
    if (asItStands && (position & fractionMask) == 0 && at + 1 < length) {
      const int run = static_cast<int>(std::min(static_cast<size_t>(frames - i), length - at - 1));
      AddAsItStands(samples, at, stereo, ramp.level * fade, sum + 2 * i, run);
      position += static_cast<uint64_t>(run) * wholeStep;
      i += run - 1;
      continue;
    }
    // The frame after the last is the first again for a loop; a sound that ends holds its
    // last frame for the final fraction.
    size_t next = at + 1;
    if (!whole) {
      if (next >= length) return {true, i};
    } else if (next >= length) {
      next = sound.loops ? 0 : at;
    }
    const uint64_t fraction = position & fractionMask;
    const float gain = ramp.level * fade;
    if (stereo) {
      sum[2 * i] += gain * static_cast<float>(Between(samples[2 * at], samples[2 * next], fraction));
      sum[2 * i + 1] +=
          gain * static_cast<float>(Between(samples[2 * at + 1], samples[2 * next + 1], fraction));
    } else {
      const float value = gain * static_cast<float>(Between(samples[at], samples[next], fraction));
      sum[2 * i] += value;
      sum[2 * i + 1] += value;
    }
    fade = std::clamp(fade + ramp.step, 0.0f, 1.0f);
    position += step;
    if (whole && position >= end) {
      if (!sound.loops) return {false, i + 1};
      position %= end;
    }
  }
  return {true, frames};
}

// std::lround clamped to 16 bits, without a call into the maths library: rounds half away
// from zero. Under 2^15 a float's distance from its whole part is exact, and so is twice it,
// which is 1 or -1, towards zero, from half a step on. Written without branches, so that a
// buffer's worth is converted a few values at a time.
int16_t ToSample(float value) {
  float within = value < -32767.0f ? -32767.0f : value;
  within = within > 32767.0f ? 32767.0f : within;
  const int whole = static_cast<int>(within);  // towards zero
  const float part = within - static_cast<float>(whole);
  return static_cast<int16_t>(whole + static_cast<int>(part * 2.0f));
}

}  // namespace

MixLevels GameMixLevels() {
  MixLevels levels;
  levels.music = 0.631f;    // -4 dB
  levels.effects = 0.891f;  // -1 dB
  levels.fadeFrames = 176;  // 4 ms
  levels.ceiling = 0.891f;  // -1 dBFS
  levels.lookAheadFrames = 64;
  levels.releaseFrames = 2646;  // 60 ms
  levels.duck = 0.75f;           // -2.5 dB
  levels.duckFrames = 441;       // 10 ms
  levels.duckHoldFrames = 52920;  // 1.2 s: the peg hits of a round come a second apart
  levels.duckReturnFrames = 26460;  // 600 ms: nearly all the way back in two seconds
  return levels;
}

// ---- the music under the effects -------------------------------------------------------

void Mixer::Ducker::Reset(const MixLevels& levels) {
  duck_ = std::clamp(levels.duck, 0.0f, 1.0f);
  down_ = 1.0f - std::exp(-1.0f / static_cast<float>(std::max(1, levels.duckFrames)));
  back_ = 1.0f - std::exp(-1.0f / static_cast<float>(std::max(1, levels.duckReturnFrames)));
  holdFrames_ = std::max(0, levels.duckHoldFrames);
  gain_ = 1.0f;
  hold_ = 0;
}

void Mixer::Ducker::AddUnder(const float* music, float* sum, int count, int keyed) {
  int i = 0;
  if (keyed == 0 && hold_ == 0 && gain_ == 1.0f) {
    for (; i < 2 * count; ++i) sum[i] += music[i];
    return;
  }
  for (; i < count; ++i) {
    if (i < keyed) {
      hold_ = holdFrames_;
    } else if (hold_ > 0) {
      --hold_;
    }
    const bool down = i < keyed || hold_ > 0;
    if (down) {
      gain_ += (duck_ - gain_) * down_;
    } else {
      gain_ += (1.0f - gain_) * back_;
      // Within a hundred-thousandth of 1 the music is back: it rests there exactly.
      if (gain_ > 0.99999f) gain_ = 1.0f;
    }
    sum[2 * i] += music[2 * i] * gain_;
    sum[2 * i + 1] += music[2 * i + 1] * gain_;
  }
}

// ---- the limiter ----------------------------------------------------------------------

void Mixer::Limiter::Reset(const MixLevels& levels) {
  ceiling_ = levels.ceiling * fullScale;
  span_ = std::max(0, levels.lookAheadFrames) + 1;
  recovery_ = 1.0f - std::exp(-1.0f / static_cast<float>(std::max(1, levels.releaseFrames)));
  delayed_.assign(static_cast<size_t>(span_) * 2, 0.0f);
  needs_.assign(static_cast<size_t>(span_), 1.0f);
  window_.assign(static_cast<size_t>(span_), 1.0f);
  needSum_ = span_;
  held_ = 1.0f;
  at_ = 0;
  ownOnes_ = span_;
  sameNeeds_ = span_;
}

// The held need after a frame whose window's least need is least. Close to 1 the step back
// towards 1 is too small to move a float (from about 0.99992 at 60 ms): there it goes the
// rest of the way at once, a step of under a ten-thousandth.
float Mixer::Limiter::Recovered(float least) const {
  const float next = held_ + (1.0f - held_) * recovery_;
  return std::min(least, next == held_ || next > 0.999999f ? 1.0f : next);
}

template <bool straight>
void Mixer::Limiter::Step(float* frame) {
  const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
  const float own = peak > ceiling_ ? ceiling_ / peak : 1.0f;
  window_[static_cast<size_t>(at_)] = own;
  ownOnes_ = own == 1.0f ? std::min(ownOnes_ + 1, span_) : 0;
  const float least =
      straight || ownOnes_ < span_ ? *std::min_element(window_.begin(), window_.end()) : 1.0f;
  const float before = held_;
  held_ = Recovered(least);
  float& need = needs_[static_cast<size_t>(at_)];
  needSum_ += static_cast<double>(held_) - static_cast<double>(need);
  need = held_;
  sameNeeds_ = held_ == before ? std::min(sameNeeds_ + 1, span_) : 1;
  // A quiet stretch puts the sum back to exactly all ones, so rounding never builds up.
  if (held_ == 1.0f && needSum_ != span_ &&
      (straight ? std::all_of(needs_.begin(), needs_.end(), [](float n) { return n == 1.0f; })
                : sameNeeds_ >= span_)) {
    needSum_ = span_;
  }
  const float gain = static_cast<float>(needSum_ / span_);

  const size_t in = 2 * static_cast<size_t>(at_);
  delayed_[in] = frame[0];
  delayed_[in + 1] = frame[1];
  at_ = at_ + 1 < span_ ? at_ + 1 : 0;
  const size_t out = 2 * static_cast<size_t>(at_);  // the frame written span_ - 1 ago
  frame[0] = delayed_[out] * gain;
  frame[1] = delayed_[out + 1] * gain;
}

void Mixer::Limiter::ProcessEachFrame(float* frames, int count) {
  for (int i = 0; i < count; ++i) Step<true>(frames + 2 * i);
}

// Steady, a frame under the ceiling would be given an own need of 1, the window's least
// need would be 1, the held need would stay as it is, and so would the sum of the needs
// (at rest it was put back to exactly all ones as the last need under 1 left): only the
// delay line moves, and every frame leaving it is set at the same gain.
void Mixer::Limiter::Process(float* frames, int count) {
  int i = 0;
  while (i < count) {
    if (!Steady()) {
      Step<false>(frames + 2 * i);
      ++i;
      continue;
    }
    const float gain = static_cast<float>(needSum_ / span_);
    float* delayed = delayed_.data();
    for (; i < count; ++i) {
      float* frame = frames + 2 * i;
      if (std::max(std::fabs(frame[0]), std::fabs(frame[1])) > ceiling_) break;
      const size_t in = 2 * static_cast<size_t>(at_);
      delayed[in] = frame[0];
      delayed[in + 1] = frame[1];
      at_ = at_ + 1 < span_ ? at_ + 1 : 0;
      const size_t out = 2 * static_cast<size_t>(at_);
      frame[0] = delayed[out] * gain;
      frame[1] = delayed[out + 1] * gain;
    }
    if (i < count) {
      Step<false>(frames + 2 * i);
      ++i;
    }
  }
}

// ---- the channels ---------------------------------------------------------------------

Mixer::Mixer(int deviceRate, const MixLevels& levels) : deviceRate_(deviceRate), levels_(levels) {
  active_.reserve(32);
  tails_.reserve(32);
  limiter_.Reset(levels_);
  ducker_.Reset(levels_);
}

namespace {

void DropStopped(std::vector<ChannelHandle>& active) {
  std::erase_if(active, [](const ChannelHandle& c) { return !c->playing; });
}

}  // namespace

void Mixer::StartTail(Channel& channel) {
  if (levels_.fadeFrames <= 0 || !channel.playing) return;
  std::erase_if(tails_, [](const Tail& t) { return t.left <= 0; });
  // A channel still fading in dies away from the level it has reached.
  const int from = std::min(levels_.fadeFrames, channel.faded);
  if (from > 0) tails_.push_back(Tail{channel.sound, channel.position, from});
}

void Mixer::SetDeviceRate(int rate) {
  std::lock_guard<std::mutex> hold(lock_);
  deviceRate_ = rate;
  if (rate > 0) return;
  for (const ChannelHandle& channel : active_) channel->playing = false;
  active_.clear();
  tails_.clear();
  limiter_.Reset(levels_);
  ducker_.Reset(levels_);
}

ChannelHandle Mixer::NewChannel() {
  auto channel = std::make_shared<Channel>();
  std::lock_guard<std::mutex> hold(lock_);
  channel->id = nextId_++;
  return channel;
}

void Mixer::Start(const ChannelHandle& channel, const SoundHandle& sound) {
  if (!channel) return;
  std::lock_guard<std::mutex> hold(lock_);
  if (deviceRate_ <= 0) return;
  DropStopped(active_);
  const bool wasActive = channel->playing;
  StartTail(*channel);
  channel->sound = sound;
  channel->position = 0;
  channel->faded = levels_.fadeFrames > 0 ? 0 : 1;
  channel->playing = Playable(sound);
  if (channel->playing && !wasActive) active_.push_back(channel);
  if (!channel->playing && wasActive) DropStopped(active_);
}

void Mixer::Stop(const ChannelHandle& channel) {
  if (!channel) return;
  std::lock_guard<std::mutex> hold(lock_);
  StartTail(*channel);
  channel->playing = false;
  DropStopped(active_);
}

bool Mixer::Playing(const ChannelHandle& channel) {
  if (!channel) return false;
  std::lock_guard<std::mutex> hold(lock_);
  DropStopped(active_);
  std::erase_if(tails_, [](const Tail& t) { return t.left <= 0; });
  return channel->playing;
}

void Mixer::StopAll() {
  std::lock_guard<std::mutex> hold(lock_);
  for (const ChannelHandle& channel : active_) {
    StartTail(*channel);
    channel->playing = false;
  }
  active_.clear();
}

void Mixer::Mix(int16_t* out, int frames) { MixInto(out, frames, false); }

void Mixer::MixEachFrame(int16_t* out, int frames) { MixInto(out, frames, true); }

void Mixer::MixInto(int16_t* out, int frames, bool eachFrame) {
  if (!out || frames <= 0) return;
  const size_t values = static_cast<size_t>(frames) * 2;
  std::lock_guard<std::mutex> hold(lock_);
  if (sum_.size() < values) sum_.resize(values);
  std::fill_n(sum_.begin(), values, 0.0f);
  // The music goes into a sum of its own when it is to make room for the effects.
  const bool ducks = levels_.duck < 1.0f;
  if (ducks) {
    if (music_.size() < values) music_.resize(values);
    std::fill_n(music_.begin(), values, 0.0f);
  }
  int keyed = 0;  // frames of this buffer in which an effect sounds
  if (deviceRate_ > 0) {
    const float fadeStep = levels_.fadeFrames > 0 ? 1.0f / static_cast<float>(levels_.fadeFrames) : 0.0f;
    for (const ChannelHandle& handle : active_) {
      Channel& channel = *handle;
      if (!channel.playing) continue;
      const Sound& sound = *channel.sound;
      Ramp ramp{sound.loops ? levels_.music : levels_.effects};
      const bool fading = levels_.fadeFrames > 0 && channel.faded < levels_.fadeFrames;
      if (fading) {
        ramp.at = static_cast<float>(channel.faded) * fadeStep;
        ramp.step = fadeStep;
      }
      float* into = ducks && sound.loops ? music_.data() : sum_.data();
      const Heard heard = MixSound(sound, channel.position, deviceRate_, ramp, into, frames);
      if (!sound.loops) keyed = std::max(keyed, heard.frames);
      channel.playing = heard.goesOn;
      if (fading) channel.faded = std::min(levels_.fadeFrames, channel.faded + heard.frames);
    }
    for (Tail& tail : tails_) {
      if (tail.left <= 0) continue;
      const Sound& sound = *tail.sound;
      const Ramp ramp{sound.loops ? levels_.music : levels_.effects,
                      static_cast<float>(tail.left) * fadeStep, -fadeStep};
      float* into = ducks && sound.loops ? music_.data() : sum_.data();
      const Heard heard =
          MixSound(sound, tail.position, deviceRate_, ramp, into, std::min(frames, tail.left));
      if (!sound.loops) keyed = std::max(keyed, heard.frames);
      tail.left = heard.goesOn ? tail.left - heard.frames : 0;
    }
  }
  if (ducks) ducker_.AddUnder(music_.data(), sum_.data(), frames, keyed);
  if (eachFrame) {
    limiter_.ProcessEachFrame(sum_.data(), frames);
    for (size_t i = 0; i < values; ++i) {
      out[i] = static_cast<int16_t>(std::clamp(std::lround(sum_[i]), -32767L, 32767L));
    }
  } else {
    limiter_.Process(sum_.data(), frames);
    for (size_t i = 0; i < values; ++i) out[i] = ToSample(sum_[i]);
  }
}
