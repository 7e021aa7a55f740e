// The mixer: every playing channel resampled to the device rate and summed.
#include "mixer.h"

#include <algorithm>

namespace {

constexpr int fractionBits = 32;
constexpr uint64_t fractionMask = (uint64_t{1} << fractionBits) - 1;

bool Playable(const SoundHandle& sound) {
  return sound && sound->rate > 0 && (sound->channels == 1 || sound->channels == 2) &&
         sound->FrameCount() > 0;
}

void DropStopped(std::vector<ChannelHandle>& active) {
  std::erase_if(active, [](const ChannelHandle& c) { return !c->playing; });
}

int32_t Between(int32_t from, int32_t to, uint64_t fraction) {
  return from + static_cast<int32_t>((static_cast<int64_t>(to - from) *
                                      static_cast<int64_t>(fraction)) >> fractionBits);
}

// Adds the channel's next frames into sum (stereo pairs) and advances it.
void MixChannel(Channel& channel, int deviceRate, int32_t* sum, int frames) {
  const Sound& sound = *channel.sound;
  const size_t length = sound.FrameCount();
  const uint64_t end = static_cast<uint64_t>(length) << fractionBits;
  const uint64_t step = (static_cast<uint64_t>(sound.rate) << fractionBits) /
                        static_cast<uint64_t>(deviceRate);
  const int16_t* samples = sound.samples.data();
  const bool stereo = sound.channels == 2;
  uint64_t position = channel.position;
  for (int i = 0; i < frames; ++i) {
    const size_t at = static_cast<size_t>(position >> fractionBits);
    // The frame after the last is the first again for a loop; a sound that ends holds its
    // last frame for the final fraction.
    const size_t next = at + 1 < length ? at + 1 : sound.loops ? 0 : at;
    const uint64_t fraction = position & fractionMask;
    if (stereo) {
      sum[2 * i] += Between(samples[2 * at], samples[2 * next], fraction);
      sum[2 * i + 1] += Between(samples[2 * at + 1], samples[2 * next + 1], fraction);
    } else {
      const int32_t value = Between(samples[at], samples[next], fraction);
      sum[2 * i] += value;
      sum[2 * i + 1] += value;
    }
    position += step;
    if (position >= end) {
      if (!sound.loops) {
        channel.playing = false;
        break;
      }
      position %= end;
    }
  }
  channel.position = position;
}

}  // namespace

Mixer::Mixer(int deviceRate) : deviceRate_(deviceRate) { active_.reserve(32); }

void Mixer::SetDeviceRate(int rate) {
  std::lock_guard<std::mutex> hold(lock_);
  deviceRate_ = rate;
  if (rate > 0) return;
  for (const ChannelHandle& channel : active_) channel->playing = false;
  active_.clear();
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
  channel->sound = sound;
  channel->position = 0;
  channel->playing = Playable(sound);
  if (channel->playing && !wasActive) active_.push_back(channel);
  if (!channel->playing && wasActive) DropStopped(active_);
}

void Mixer::Stop(const ChannelHandle& channel) {
  if (!channel) return;
  std::lock_guard<std::mutex> hold(lock_);
  channel->playing = false;
  DropStopped(active_);
}

bool Mixer::Playing(const ChannelHandle& channel) {
  if (!channel) return false;
  std::lock_guard<std::mutex> hold(lock_);
  DropStopped(active_);
  return channel->playing;
}

void Mixer::StopAll() {
  std::lock_guard<std::mutex> hold(lock_);
  for (const ChannelHandle& channel : active_) channel->playing = false;
  active_.clear();
}

void Mixer::Mix(int16_t* out, int frames) {
  if (!out || frames <= 0) return;
  const size_t values = static_cast<size_t>(frames) * 2;
  std::lock_guard<std::mutex> hold(lock_);
  if (sum_.size() < values) sum_.resize(values);
  std::fill_n(sum_.begin(), values, 0);
  if (deviceRate_ > 0) {
    for (const ChannelHandle& channel : active_) {
      if (channel->playing) MixChannel(*channel, deviceRate_, sum_.data(), frames);
    }
  }
  for (size_t i = 0; i < values; ++i) {
    out[i] = static_cast<int16_t>(std::clamp(sum_[i], int32_t{-32768}, int32_t{32767}));
  }
}
