// Virtual sound: channels play for their sound's length on the virtual clock; nothing
// is mixed.
#include "mixer.h"
#include "trace.h"
#include "world.h"

namespace {
using virtual_platform::world;

ChannelHandle NewChannel() {
  auto channel = std::make_shared<Channel>();
  // Ids rise from 1 and are not reused when a channel stops, so an old handle cannot match a newer
  // sound.
  channel->id = world.nextChannel++;
  return channel;
}
}  // namespace

ChannelHandle AllocateChannel() { return NewChannel(); }

ChannelHandle PlaySound(const SoundHandle& sound) {
  // A pending decode must end before LengthMs is read below, as finishing it is what gives the
  // sound its samples.
  if (sound) FinishSoundLoad(*sound);
  ChannelHandle channel = NewChannel();
  if (!sound) return channel;
  Trace("play", sound->path + " " + std::to_string(channel->id));
  world.playing[channel->id] = virtual_platform::PlayingSound{world.now, sound->LengthMs(), sound->loops};
  return channel;
}

bool ChannelPlaying(const ChannelHandle& channel) {
  if (!channel) return false;
  auto it = world.playing.find(channel->id);
  if (it == world.playing.end()) return false;
  const virtual_platform::PlayingSound& p = it->second;
  // A sound of 500 ms started at 1000 plays at 1499 and has ended at 1500; a looping one lasts
  // until StopChannel erases it.
  return p.loops || world.now - p.startedAt < p.lengthMs;
}

void StopChannel(const ChannelHandle& channel) {
  if (!channel) return;
  Trace("stop", std::to_string(channel->id));
  world.playing.erase(channel->id);
}
