// The mixer: channels, summing, levels, limiting, fades, resampling, loops, and no device
// at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <numbers>
#include <thread>
#include <vector>

#include "mixer.h"

namespace {

// Every sound at full level, no fades, no look-ahead: the mixer's arithmetic laid bare.
const MixLevels kPlain{};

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
  Mixer mixer(44100, kPlain);
  EXPECT_EQ(mixer.NewChannel()->id, 1);
  EXPECT_EQ(mixer.NewChannel()->id, 2);
  EXPECT_EQ(mixer.NewChannel()->id, 3);
  Mixer silent;
  EXPECT_EQ(silent.NewChannel()->id, 1);
  EXPECT_EQ(silent.NewChannel()->id, 2);
}

TEST(Mixer, MonoGoesToBothSidesAndStereoKeepsItsSides) {
  Mixer mixer(44100, kPlain);
  ChannelHandle mono = Play(mixer, MakeSound(44100, 1, {100, -200, 300}));
  ChannelHandle stereo = Play(mixer, MakeSound(44100, 2, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Mixed(mixer, 3), (std::vector<int16_t>{101, 102, -197, -196, 305, 306}));
}

TEST(Mixer, ASoundThatEndsStopsItsChannelAndFallsSilent) {
  Mixer mixer(44100, kPlain);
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
  Mixer mixer(44100, kPlain);
  Play(mixer, MakeSound(44100, 1, {7, 8, 9}));
  EXPECT_EQ(Mixed(mixer, 4), (std::vector<int16_t>{7, 7, 8, 8, 9, 9, 0, 0}));
}

TEST(Mixer, LoopsWrapWithoutAGap) {
  Mixer mixer(44100, kPlain);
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
  Mixer mixer(44100, kPlain);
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
    Mixer mixer(c.deviceRate, kPlain);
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

// At the device's rate each frame of a sound is one of its own, at its level: a stereo loop
// and a mono effect summed frame by frame, through the loop's wraps, the effect's end and
// buffers of every size cutting across them. The sum stays under full scale, where the
// limiter leaves it as it is.
TEST(Mixer, AtTheDeviceRateEveryFrameIsTheSoundsOwnAtItsLevel) {
  MixLevels levels;
  levels.music = 0.631f;
  levels.effects = 0.891f;
  std::vector<int16_t> loop;
  for (int i = 0; i < 2 * 1001; ++i) loop.push_back(static_cast<int16_t>((i * 7919) % 40001 - 20000));
  std::vector<int16_t> effect;
  for (int i = 0; i < 300; ++i) effect.push_back(static_cast<int16_t>((i * 4099) % 30001 - 15000));
  Mixer mixer(44100, levels);
  Play(mixer, MakeSound(44100, 2, loop, true));
  Play(mixer, MakeSound(44100, 1, effect));
  const int sizes[] = {1, 7, 1024, 999, 64, 2};
  std::vector<int16_t> heard;
  for (int call = 0; heard.size() < 2 * 3500; ++call) {
    const std::vector<int16_t> out = Mixed(mixer, sizes[call % 6]);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  for (size_t frame = 0; frame < 3500; ++frame) {
    for (size_t side = 0; side < 2; ++side) {
      float sum = levels.music * static_cast<float>(loop[2 * (frame % 1001) + side]);
      if (frame < effect.size()) sum += levels.effects * static_cast<float>(effect[frame]);
      const long expected = std::lround(sum);
      ASSERT_EQ(heard[2 * frame + side], expected) << "frame " << frame << ", side " << side;
    }
  }
}

TEST(Mixer, StopSilencesAChannelAtOnce) {
  Mixer mixer(44100, kPlain);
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
  Mixer mixer(44100, kPlain);
  SoundHandle sound = MakeSound(44100, 1, {5, 6, 7});
  ChannelHandle channel = Play(mixer, sound);
  Mixed(mixer, 1);
  mixer.Start(channel, sound);
  EXPECT_EQ(Mixed(mixer, 2), (std::vector<int16_t>{5, 5, 6, 6}));
}

TEST(Mixer, ASoundWithNothingInItNeverPlays) {
  Mixer mixer(44100, kPlain);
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
  Mixer mixer(44100, kPlain);
  SoundHandle music = MakeSound(44100, 1, {1, 2, 3}, true);
  ChannelHandle channel = Play(mixer, music);
  mixer.SetDeviceRate(0);
  EXPECT_FALSE(mixer.Playing(channel));
  mixer.Start(channel, music);
  EXPECT_FALSE(mixer.Playing(channel));
  EXPECT_EQ(Mixed(mixer, 1), (std::vector<int16_t>{0, 0}));
}

TEST(Mixer, TheDeviceThreadMixesWhileTheGameStartsAndDropsChannels) {
  Mixer mixer(44100);  // the game's levels: fades and look-ahead as well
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
  const MixLevels game = GameMixLevels();
  Mixed(mixer, game.fadeFrames + game.lookAheadFrames);  // the last fades and the delay
  EXPECT_EQ(Mixed(mixer, 2), (std::vector<int16_t>{0, 0, 0, 0}));
}

// ---- levels, the limiter and the fades ----------------------------------------------------

std::vector<int16_t> LeftOf(const std::vector<int16_t>& stereo) {
  std::vector<int16_t> left;
  for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

// The largest change from one frame to the next, on either side.
int LargestStep(const std::vector<int16_t>& stereo) {
  int largest = 0;
  for (size_t i = 2; i < stereo.size(); ++i) {
    largest = std::max(largest, std::abs(stereo[i] - stereo[i - 2]));
  }
  return largest;
}

std::vector<int16_t> Sine(int frames, double hz, double amplitude) {
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    samples[static_cast<size_t>(i)] =
        static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / 44100)));
  }
  return samples;
}

TEST(Mixer, MusicAndEffectsEachHaveTheirOwnLevel) {
  MixLevels levels;
  levels.music = 0.5f;
  levels.effects = 0.25f;
  Mixer mixer(44100, levels);
  ChannelHandle music = Play(mixer, MakeSound(44100, 1, {1000, 1000, 1000}, true));
  EXPECT_EQ(Mixed(mixer, 2), (std::vector<int16_t>{500, 500, 500, 500}));
  ChannelHandle effect = Play(mixer, MakeSound(44100, 2, {1000, -2000, 1000, -2000}));
  EXPECT_EQ(Mixed(mixer, 2), (std::vector<int16_t>{750, 0, 750, 0}));
}

TEST(Mixer, TheGameSetsEffectsOverTheMusicWithRoomToSpare) {
  const MixLevels game = GameMixLevels();
  EXPECT_GT(game.effects, game.music);
  EXPECT_LT(game.music, 1.0f);
  EXPECT_LT(game.ceiling, 1.0f);
  EXPECT_GT(game.fadeFrames, 44100 / 1000);      // more than a millisecond
  EXPECT_LE(game.fadeFrames, 44100 / 100);       // and not heard as a fade
  EXPECT_LE(game.lookAheadFrames, 44100 / 200);  // far inside one device buffer
}

namespace {

// Full levels and no fades, with the game's limiter: its ceiling, look-ahead and release.
MixLevels LimitingLevels() {
  MixLevels levels;
  levels.ceiling = 0.891f;
  levels.lookAheadFrames = 64;
  levels.releaseFrames = 2646;
  return levels;
}

}  // namespace

// Loud sums of every kind stay under the ceiling, and what is quiet passes untouched, only
// delayed by the look-ahead.
TEST(Mixer, TheLimiterHoldsEveryLoudSumUnderTheCeiling) {
  struct Case {
    const char* what;
    std::vector<std::vector<int16_t>> sounds;
  } cases[] = {
      {"three channels at full scale", {std::vector<int16_t>(3000, 32767),
                                        std::vector<int16_t>(3000, 32767),
                                        std::vector<int16_t>(3000, 32767)}},
      {"two loud sines", {Sine(3000, 440, 30000), Sine(3000, 660, 30000)}},
      {"a burst in a quiet stretch", {[] {
         std::vector<int16_t> s(3000, 2000);
         for (int i = 1000; i < 1010; ++i) s[static_cast<size_t>(i)] = i % 2 ? 32767 : -32768;
         return s;
       }()}},
      {"alternating extremes", {[] {
         std::vector<int16_t> s(3000);
         for (size_t i = 0; i < s.size(); ++i) s[i] = i % 2 ? 32767 : -32768;
         return s;
       }(), std::vector<int16_t>(3000, -32768)}},
  };
  const MixLevels levels = LimitingLevels();
  const int ceiling = static_cast<int>(0.891f * 32767.0f) + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer mixer(44100, levels);
    std::vector<ChannelHandle> channels;
    for (const auto& samples : c.sounds) channels.push_back(Play(mixer, MakeSound(44100, 1, samples)));
    const std::vector<int16_t> out = Mixed(mixer, 3100);
    int peak = 0;
    for (int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LE(peak, ceiling);
    EXPECT_GT(peak, ceiling * 9 / 10);  // limited, not turned down wholesale
  }

  Mixer quiet(44100, levels);
  const std::vector<int16_t> sine = Sine(2000, 440, 20000);
  ChannelHandle channel = Play(quiet, MakeSound(44100, 1, sine));
  const std::vector<int16_t> left = LeftOf(Mixed(quiet, 2064));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(left[static_cast<size_t>(i)], 0) << "frame " << i;
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(left[static_cast<size_t>(i + 64)], sine[static_cast<size_t>(i)]) << "frame " << i;
  }
}

// Every sound of the game is stereo, and either side may be the loud one: a sound loud on
// one side alone is held under the ceiling on that side, by both ways of mixing, and the
// other side is turned down with it, by the same gain, so that the sound stays where it
// was between the speakers.
TEST(Mixer, TheLimiterHoldsEitherSideAloneUnderTheCeiling) {
  const MixLevels levels = LimitingLevels();
  const int ceiling = static_cast<int>(0.891f * 32767.0f) + 1;
  const std::vector<int16_t> loud = Sine(6000, 330, 32000), quiet = Sine(6000, 330, 8000);
  for (const int side : {0, 1}) {
    for (const bool eachFrame : {false, true}) {
      SCOPED_TRACE(std::string(side == 0 ? "loud on the left" : "loud on the right") +
                   (eachFrame ? ", each frame worked out" : ", with the shortcuts"));
      std::vector<int16_t> samples;
      for (size_t i = 0; i < loud.size(); ++i) {
        samples.push_back(side == 0 ? loud[i] : quiet[i]);
        samples.push_back(side == 0 ? quiet[i] : loud[i]);
      }
      Mixer mixer(44100, levels);
      ChannelHandle a = Play(mixer, MakeSound(44100, 2, samples));
      ChannelHandle b = Play(mixer, MakeSound(44100, 2, samples));
      std::vector<int16_t> out(2 * (loud.size() + 64));
      if (eachFrame) {
        mixer.MixEachFrame(out.data(), static_cast<int>(out.size() / 2));
      } else {
        mixer.Mix(out.data(), static_cast<int>(out.size() / 2));
      }
      int peaks[2] = {0, 0};
      for (size_t i = 0; i < out.size(); ++i) peaks[i % 2] = std::max(peaks[i % 2], std::abs(static_cast<int>(out[i])));
      EXPECT_LE(peaks[side], ceiling);
      EXPECT_GT(peaks[side], ceiling * 9 / 10);  // limited, not turned down wholesale
      // Past the first cycles the two sides keep the sound's own balance, four to one.
      for (size_t frame = 2000; frame < loud.size(); frame += 97) {
        const int16_t loudSide = out[2 * (frame + 64) + static_cast<size_t>(side)];
        const int16_t quietSide = out[2 * (frame + 64) + static_cast<size_t>(1 - side)];
        EXPECT_NEAR(quietSide * 4, loudSide, 8) << "frame " << frame;
      }
    }
  }
}

// Once a loud moment has passed, the limiter lets go entirely: a second later what is
// quiet passes untouched again, not turned down by a gain that never quite gets back to 1.
TEST(Mixer, TheLimiterLetsGoFullyAfterALoudMoment) {
  const MixLevels levels = LimitingLevels();
  Mixer mixer(44100, levels);
  const std::vector<int16_t> quiet = Sine(88200, 440, 20000);
  std::vector<int16_t> samples(1000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = i % 2 ? 32767 : -32768;
  samples.insert(samples.end(), quiet.begin(), quiet.end());
  ChannelHandle channel = Play(mixer, MakeSound(44100, 1, samples));
  const std::vector<int16_t> left = LeftOf(Mixed(mixer, static_cast<int>(samples.size()) + 64));
  for (size_t i = samples.size() - 4000; i < samples.size(); ++i) {
    ASSERT_EQ(left[i + 64], samples[i]) << "frame " << i;
  }
}

// A sine too loud for the ceiling comes out as the same sine, turned down: the gain moves
// slowly, so the waveform keeps its shape where a clipper would square it off.
TEST(Mixer, ALoudMomentIsTurnedDownNotDistorted) {
  const MixLevels levels = LimitingLevels();
  Mixer mixer(44100, levels);
  const std::vector<int16_t> sine = Sine(8000, 220, 30000);
  ChannelHandle a = Play(mixer, MakeSound(44100, 1, sine));
  ChannelHandle b = Play(mixer, MakeSound(44100, 1, sine));
  const std::vector<int16_t> left = LeftOf(Mixed(mixer, 8064));
  // Past the first cycles the gain has settled: fit one gain to the steady part.
  double across = 0, power = 0;
  for (int i = 2000; i < 8000; ++i) {
    const double in = 2.0 * sine[static_cast<size_t>(i)];
    across += in * left[static_cast<size_t>(i + 64)];
    power += in * in;
  }
  const double gain = across / power;
  double residual = 0;
  for (int i = 2000; i < 8000; ++i) {
    const double error = left[static_cast<size_t>(i + 64)] - gain * 2.0 * sine[static_cast<size_t>(i)];
    residual += error * error;
  }
  EXPECT_LT(std::sqrt(residual / power) / gain, 0.01);  // under 1 % of the signal
  EXPECT_NEAR(gain * 60000, 0.891 * 32767, 0.02 * 32767);
}

// Stopping, starting and switching, as the game switches its music, never step: each frame
// moves from the last by no more than the fade's share of the level, and the channel
// reports what it always did.
TEST(Mixer, StartsAndStopsFadeWithoutAStep) {
  constexpr int fade = 176;
  MixLevels levels;
  levels.fadeFrames = fade;
  const int level = 20000;
  SoundHandle high = MakeSound(44100, 1, std::vector<int16_t>(1000, level), true);
  SoundHandle low = MakeSound(44100, 2, std::vector<int16_t>(2000, -level), true);
  struct Case {
    const char* what;
    void (*change)(Mixer&, ChannelHandle&, const SoundHandle&);
    int after;       // the level it settles on
    int largestStep;
  } cases[] = {
      {"stop", [](Mixer& m, ChannelHandle& c, const SoundHandle&) { m.Stop(c); }, 0, level / fade + 1},
      {"stop all", [](Mixer& m, ChannelHandle&, const SoundHandle&) { m.StopAll(); }, 0, level / fade + 1},
      {"switch", [](Mixer& m, ChannelHandle& c, const SoundHandle& next) {
         m.Stop(c);
         c = Play(m, next);
       }, -level, 2 * level / fade + 1},
      {"restart with another sound", [](Mixer& m, ChannelHandle& c, const SoundHandle& next) {
         m.Start(c, next);
       }, -level, 2 * level / fade + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer mixer(44100, levels);
    ChannelHandle channel = Play(mixer, high);
    std::vector<int16_t> out = Mixed(mixer, 300);
    EXPECT_EQ(out[0], 0);  // from silence
    EXPECT_LE(LargestStep(out), level / fade + 1);
    EXPECT_EQ(out.back(), level);
    c.change(mixer, channel, low);
    const bool playing = mixer.Playing(channel);
    EXPECT_EQ(playing, c.after != 0);
    std::vector<int16_t> next = Mixed(mixer, 400);
    next.insert(next.begin(), out.end() - 2, out.end());
    EXPECT_LE(LargestStep(next), c.largestStep);
    EXPECT_EQ(next.back(), c.after);
    EXPECT_EQ(next[2 + 2 * fade], c.after) << "the fade is over in time";
    EXPECT_NE(next[2 + 2 * fade - 4], c.after) << "the fade takes its time";
  }
}

TEST(Mixer, AChannelStoppedWhileFadingInDiesAwayFromWhereItGot) {
  constexpr int fade = 100;
  MixLevels levels;
  levels.fadeFrames = fade;
  Mixer mixer(44100, levels);
  ChannelHandle channel = Play(mixer, MakeSound(44100, 1, std::vector<int16_t>(1000, 10000), true));
  const std::vector<int16_t> rising = LeftOf(Mixed(mixer, 40));
  EXPECT_EQ(rising[39], 3900);
  mixer.Stop(channel);
  EXPECT_FALSE(mixer.Playing(channel));
  const std::vector<int16_t> falling = LeftOf(Mixed(mixer, 60));
  EXPECT_EQ(falling[0], 4000);
  EXPECT_EQ(falling[39], 100);
  EXPECT_EQ(falling[40], 0);
  EXPECT_EQ(falling[59], 0);
}

// ---- the shortcuts against the longhand -----------------------------------------------------

// Mix takes shortcuts where the limiter is at rest; MixEachFrame works every frame out in
// full. Two mixers given the same calls must give the same samples, to the bit, however the
// calls cut the sound into buffers: loud moments on either side of a buffer's edge, the gain
// settling after one and leaving it again, starts, stops and fades, sounds resampled.
TEST(Mixer, ShortcutsGiveTheSamplesOfEveryFrameWorkedOutInFull) {
  // A quiet loop of two sines, as music is, and loud effects of several rates and layouts.
  std::vector<int16_t> music;
  for (int i = 0; i < 7919; ++i) {
    const double t = 2 * std::numbers::pi * i / 44100;
    music.push_back(static_cast<int16_t>(std::lround(9000 * std::sin(220 * t) + 3000 * std::sin(1375 * t))));
    music.push_back(static_cast<int16_t>(std::lround(8000 * std::sin(330 * t) - 2500 * std::sin(990 * t))));
  }
  const SoundHandle song = MakeSound(44100, 2, music, true);
  const SoundHandle other = MakeSound(32000, 2, std::vector<int16_t>(music.begin(), music.begin() + 6000), true);
  const SoundHandle loud = MakeSound(22050, 1, Sine(9000, 300, 32000));
  const SoundHandle click = MakeSound(44100, 1, [] {
    std::vector<int16_t> s(300);
    for (size_t i = 0; i < s.size(); ++i) s[i] = i % 2 ? 32767 : -32768;
    return s;
  }());
  std::vector<int16_t> wide;
  for (int16_t v : Sine(5000, 500, 30000)) {
    wide.push_back(v);
    wide.push_back(static_cast<int16_t>(-v));
  }
  const SoundHandle loudStereo = MakeSound(48000, 2, wide);
  const SoundHandle soft = MakeSound(11025, 1, Sine(3000, 200, 4000));

  struct Channels {
    ChannelHandle music, a, b;
  };
  using Call = std::function<void(Mixer&, Channels&)>;
  struct Event {
    int at;  // device frames mixed before the call
    Call call;
  };
  const auto playMusic = [&](const SoundHandle& s) { return [s](Mixer& m, Channels& c) { m.Start(c.music, s); }; };
  const auto playA = [&](const SoundHandle& s) { return [s](Mixer& m, Channels& c) { m.Start(c.a, s); }; };
  const auto playB = [&](const SoundHandle& s) { return [s](Mixer& m, Channels& c) { m.Start(c.b, s); }; };
  // Two clicks at once: over the ceiling once they have faded in.
  const Call clicks = [click](Mixer& m, Channels& c) {
    m.Start(c.a, click);
    m.Start(c.b, click);
  };
  struct Case {
    const char* what;
    bool loud;  // whether the limiter must step in at all
    int frames;
    std::vector<Event> events;
  } cases[] = {
      {"quiet music alone", false, 30000, {{0, playMusic(song)}}},
      {"quiet music and a soft effect", false, 30000, {{0, playMusic(song)}, {5000, playA(soft)}}},
      {"a loud effect over the music, and the gain steady after it", true, 90000,
       {{0, playMusic(song)}, {3000, playA(loud)}, {60000, playB(soft)}}},
      {"loud moments just before and just after the edge of a buffer", true, 70000,
       {{0, playMusic(song)}, {1024 - 20, clicks}, {2048 + 1, clicks}, {4096 - 64, clicks}, {40000 - 65, clicks}}},
      {"two loud effects together, one stereo at another rate", true, 40000,
       {{0, playMusic(song)}, {700, playA(loud)}, {900, playB(loudStereo)}}},
      {"loud again before the gain is back at rest", true, 50000,
       {{0, playMusic(song)}, {1000, clicks}, {8000, playB(loud)}, {20000, clicks}}},
      {"starts, stops, switches and fades", true, 60000,
       {{0, playMusic(song)},
        {500, playA(loud)},
        {2000, [](Mixer& m, Channels& c) { m.Stop(c.a); }},
        {2100, playMusic(other)},
        {2150, playMusic(song)},
        {9000, playB(loudStereo)},
        {9050, [](Mixer& m, Channels&) { m.StopAll(); }},
        {9100, playMusic(song)},
        {30000, [](Mixer& m, Channels& c) { m.Stop(c.music); }},
        {30010, clicks},
        {45000, playMusic(other)}}},
  };
  // Buffers of one device's size, and of sizes around the look-ahead and past it, in turn.
  const std::vector<std::vector<int>> cuts = {{1024}, {1}, {7, 63, 64, 65, 66, 129}, {4096, 1000, 3}};
  // The game's levels, whose gain settles just short of 1 after a loud moment, and a quick
  // release, whose gain comes back to exactly 1 and the limiter to rest.
  MixLevels quick = GameMixLevels();
  quick.releaseFrames = 30;
  for (const Case& c : cases) {
    for (const MixLevels& levels : {GameMixLevels(), quick}) {
      for (const std::vector<int>& sizes : cuts) {
        SCOPED_TRACE(std::string(c.what) + ", release " + std::to_string(levels.releaseFrames) + ", buffers from " +
                     std::to_string(sizes[0]) + " frames");
        MixLevels unlimitedLevels = levels;
        unlimitedLevels.ceiling = 100.0f;
        Mixer fast(44100, levels), longhand(44100, levels), unlimited(44100, unlimitedLevels);
        Mixer* mixers[] = {&fast, &longhand, &unlimited};
        Channels channels[3];
        for (int m = 0; m < 3; ++m) {
          channels[m] = Channels{mixers[m]->NewChannel(), mixers[m]->NewChannel(), mixers[m]->NewChannel()};
        }
        std::vector<int16_t> got(2 * static_cast<size_t>(c.frames)), want(got.size()), plain(got.size());
        size_t next = 0;
        int done = 0;
        for (int cut = 0; done < c.frames; ++cut) {
          while (next < c.events.size() && c.events[next].at <= done) {
            for (int m = 0; m < 3; ++m) c.events[next].call(*mixers[m], channels[m]);
            ++next;
          }
          int frames = std::min(sizes[static_cast<size_t>(cut) % sizes.size()], c.frames - done);
          if (next < c.events.size()) frames = std::min(frames, c.events[next].at - done);
          const size_t from = 2 * static_cast<size_t>(done);
          fast.Mix(got.data() + from, frames);
          longhand.MixEachFrame(want.data() + from, frames);
          unlimited.MixEachFrame(plain.data() + from, frames);
          done += frames;
        }
        const auto differ = std::mismatch(got.begin(), got.end(), want.begin());
        ASSERT_TRUE(differ.first == got.end())
            << "frame " << (differ.first - got.begin()) / 2 << ": " << *differ.first << " for " << *differ.second;
        EXPECT_EQ(want != plain, c.loud) << "the limiter stepped in, or did not, as the case means";
        EXPECT_NE(std::count(want.begin(), want.end(), int16_t{0}), static_cast<long>(want.size()));
      }
    }
  }
}

}  // namespace
