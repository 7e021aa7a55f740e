// Virtual sound: channels play for their sound's length on the virtual clock; nothing
// is mixed.
#include "mixer.h"
#include "trace.h"
#include "virtual_platform.h"

namespace {
VirtualPlatform& vp = virtualPlatform;

ChannelHandle NewChannel() {
  auto channel = std::make_shared<Channel>();
  channel->id = vp.nextChannel++;
  return channel;
}
}  // namespace

ChannelHandle AllocateChannel() { return NewChannel(); }

ChannelHandle PlaySound(const SoundHandle& sound) {
  FinishSoundLoads();
  ChannelHandle channel = NewChannel();
  if (!sound) return channel;
  Trace("play", sound->path + " " + std::to_string(channel->id));
  vp.playing[channel->id] = PlayingSound{vp.now, sound->LengthMs(), sound->loops};
  return channel;
}

bool ChannelPlaying(const ChannelHandle& channel) {
  if (!channel) return false;
  auto it = vp.playing.find(channel->id);
  if (it == vp.playing.end()) return false;
  const PlayingSound& p = it->second;
  return p.loops || vp.now - p.startedAt < p.lengthMs;
}

void StopChannel(const ChannelHandle& channel) {
  if (!channel) return;
  Trace("stop", std::to_string(channel->id));
  vp.playing.erase(channel->id);
}
