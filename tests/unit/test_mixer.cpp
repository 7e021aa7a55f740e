// The mixer: channels, summing, clipping, resampling, loops, and no device at all.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "mixer.h"

namespace {

SoundHandle MakeSound(int rate, int channels, std::vector<int16_t> samples, bool loops = false) {
  auto sound = std::make_shared<Sound>();
  sound->rate = rate;
  sound->channels = channels;
  sound->samples = std::move(samples);
  sound->loops = loops;
  return sound;
}

// Mixes frames stereo frames and gives them as left, right pairs.
std::vector<int16_t> Mixed(Mixer& mixer, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
  mixer.Mix(out.data(), frames);
  return out;
}

ChannelHandle Play(Mixer& mixer, const SoundHandle& sound) {
  ChannelHandle channel = mixer.NewChannel();
  mixer.Start(channel, sound);
  return channel;
}

TEST(Mixer, ChannelIdsCountFromOneInOrderOfCreation) {
  Mixer mixer(44100);
  EXPECT_EQ(mixer.NewChannel()->id, 1);
  EXPECT_EQ(mixer.NewChannel()->id, 2);
  EXPECT_EQ(mixer.NewChannel()->id, 3);
  Mixer silent;
  EXPECT_EQ(silent.NewChannel()->id, 1);
  EXPECT_EQ(silent.NewChannel()->id, 2);
}

TEST(Mixer, MonoGoesToBothSidesAndStereoKeepsItsSides) {
  Mixer mixer(44100);
  ChannelHandle mono = Play(mixer, MakeSound(44100, 1, {100, -200, 300}));
  ChannelHandle stereo = Play(mixer, MakeSound(44100, 2, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Mixed(mixer, 3), (std::vector<int16_t>{101, 102, -197, -196, 305, 306}));
}

TEST(Mixer, SumsAndClipsToSixteenBits) {
  Mixer mixer(44100);
  ChannelHandle a = Play(mixer, MakeSound(44100, 1, {30000, -30000, 1000}));
  ChannelHandle b = Play(mixer, MakeSound(44100, 1, {30000, -30000, 2000}));
  ChannelHandle c = Play(mixer, MakeSound(44100, 1, {30000, -30000, -4000}));
  EXPECT_EQ(Mixed(mixer, 3), (std::vector<int16_t>{32767, 32767, -32768, -32768, -1000, -1000}));
}

TEST(Mixer, ASoundThatEndsStopsItsChannelAndFallsSilent) {
  Mixer mixer(44100);
  ChannelHandle channel = Play(mixer, MakeSound(44100, 1, {7, 8, 9}));
  EXPECT_TRUE(mixer.Playing(channel));
  EXPECT_EQ(Mixed(mixer, 5), (std::vector<int16_t>{7, 7, 8, 8, 9, 9, 0, 0, 0, 0}));
  EXPECT_FALSE(mixer.Playing(channel));

  ChannelHandle exact = Play(mixer, MakeSound(44100, 1, {7, 8}));
  Mixed(mixer, 2);
  EXPECT_FALSE(mixer.Playing(exact));  // its last frame is out: it is over
  EXPECT_EQ(Mixed(mixer, 2), (std::vector<int16_t>{0, 0, 0, 0}));
}

TEST(Mixer, ADroppedChannelPlaysOnToItsEnd) {
  Mixer mixer(44100);
  Play(mixer, MakeSound(44100, 1, {7, 8, 9}));
  EXPECT_EQ(Mixed(mixer, 4), (std::vector<int16_t>{7, 7, 8, 8, 9, 9, 0, 0}));
}

TEST(Mixer, LoopsWrapWithoutAGap) {
  Mixer mixer(44100);
  ChannelHandle channel = Play(mixer, MakeSound(44100, 1, {1, 2, 3}, true));
  std::vector<int16_t> left;
  for (int call = 0; call < 3; ++call) {
    std::vector<int16_t> out = Mixed(mixer, 3 + call);
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  }
  EXPECT_EQ(left, (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
  EXPECT_TRUE(mixer.Playing(channel));
}

TEST(Mixer, ResamplesLinearlyToTheDeviceRate) {
  Mixer mixer(44100);
  ChannelHandle channel = Play(mixer, MakeSound(22050, 1, {0, 1000, -1000}));
  std::vector<int16_t> out = Mixed(mixer, 7);
  std::vector<int16_t> left;
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  // Half steps: the last frame is held for the final half, then silence.
  EXPECT_EQ(left, (std::vector<int16_t>{0, 500, 1000, 0, -1000, -1000, 0}));

  ChannelHandle loop = Play(mixer, MakeSound(22050, 1, {0, 1000}, true));
  out = Mixed(mixer, 6);
  left.clear();
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  EXPECT_EQ(left, (std::vector<int16_t>{0, 500, 1000, 500, 0, 500}));  // through the wrap
}

TEST(Mixer, AResampledSoundLastsItsLengthAtTheDeviceRate) {
  struct Case {
    int soundRate, deviceRate, frames, deviceFrames;
  } cases[] = {
      {22050, 44100, 1000, 2000},
      {44100, 44100, 1000, 1000},
      {88200, 44100, 1000, 500},
      {11025, 48000, 441, 1920},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.soundRate << " Hz at " << c.deviceRate << " Hz");
    Mixer mixer(c.deviceRate);
    ChannelHandle channel =
        Play(mixer, MakeSound(c.soundRate, 1, std::vector<int16_t>(c.frames, 1)));
    int played = 0;
    while (mixer.Playing(channel) && played < 10 * c.deviceFrames) {
      Mixed(mixer, 1);
      ++played;
    }
    EXPECT_NEAR(played, c.deviceFrames, 1);
  }
}

TEST(Mixer, StopSilencesAChannelAtOnce) {
  Mixer mixer(44100);
  ChannelHandle music = Play(mixer, MakeSound(44100, 1, std::vector<int16_t>(100, 50), true));
  ChannelHandle effect = Play(mixer, MakeSound(44100, 1, std::vector<int16_t>(100, 7)));
  Mixed(mixer, 4);
  mixer.Stop(music);
  EXPECT_FALSE(mixer.Playing(music));
  EXPECT_TRUE(mixer.Playing(effect));
  EXPECT_EQ(Mixed(mixer, 1), (std::vector<int16_t>{7, 7}));
  mixer.StopAll();
  EXPECT_FALSE(mixer.Playing(effect));
  EXPECT_EQ(Mixed(mixer, 1), (std::vector<int16_t>{0, 0}));
}

TEST(Mixer, StartingAPlayingChannelRestartsItsSound) {
  Mixer mixer(44100);
  SoundHandle sound = MakeSound(44100, 1, {5, 6, 7});
  ChannelHandle channel = Play(mixer, sound);
  Mixed(mixer, 1);
  mixer.Start(channel, sound);
  EXPECT_EQ(Mixed(mixer, 2), (std::vector<int16_t>{5, 5, 6, 6}));
}

TEST(Mixer, ASoundWithNothingInItNeverPlays) {
  Mixer mixer(44100);
  ChannelHandle empty = Play(mixer, MakeSound(44100, 1, {}, true));
  ChannelHandle none = Play(mixer, nullptr);
  EXPECT_FALSE(mixer.Playing(empty));
  EXPECT_FALSE(mixer.Playing(none));
  EXPECT_EQ(Mixed(mixer, 1), (std::vector<int16_t>{0, 0}));
}

TEST(Mixer, WithoutADeviceNothingEverPlays) {
  Mixer mixer;
  EXPECT_EQ(mixer.DeviceRate(), 0);
  ChannelHandle channel = Play(mixer, MakeSound(44100, 1, {1, 2, 3}, true));
  EXPECT_FALSE(mixer.Playing(channel));
  mixer.Stop(channel);
  mixer.Stop(nullptr);
  EXPECT_FALSE(mixer.Playing(nullptr));
}

TEST(Mixer, LosingTheDeviceStopsEverything) {
  Mixer mixer(44100);
  SoundHandle music = MakeSound(44100, 1, {1, 2, 3}, true);
  ChannelHandle channel = Play(mixer, music);
  mixer.SetDeviceRate(0);
  EXPECT_FALSE(mixer.Playing(channel));
  mixer.Start(channel, music);
  EXPECT_FALSE(mixer.Playing(channel));
  EXPECT_EQ(Mixed(mixer, 1), (std::vector<int16_t>{0, 0}));
}

TEST(Mixer, TheDeviceThreadMixesWhileTheGameStartsAndDropsChannels) {
  Mixer mixer(44100);
  SoundHandle effect = MakeSound(22050, 2, std::vector<int16_t>(200, 100));
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<int16_t> out(512);
    while (!done) {
      mixer.Mix(out.data(), 256);
    }
  });
  ChannelHandle kept;
  for (int i = 0; i < 3000; ++i) {
    ChannelHandle channel = Play(mixer, effect);
    if (i % 7 == 0) mixer.Stop(channel);
    if (i % 5 == 0) kept = channel;
    mixer.Playing(kept);
  }
  mixer.StopAll();
  done = true;
  device.join();
  EXPECT_FALSE(mixer.Playing(kept));
  EXPECT_EQ(Mixed(mixer, 2), (std::vector<int16_t>{0, 0, 0, 0}));
}

}  // namespace
