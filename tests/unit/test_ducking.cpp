// The music making room for the effects: how far it falls under them, how quickly, how it
// stays down through a run of them and how slowly it comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "mixer.h"

namespace {

constexpr int kRate = 44100;
constexpr int16_t kMusic = 10000;  // the music: a steady level, so its gain shows as it is

SoundHandle Steady(int frames, int16_t value, bool loops) {
  auto sound = std::make_shared<Sound>();
  sound->rate = kRate;
  sound->channels = 2;
  sound->samples.assign(2 * static_cast<size_t>(frames), value);
  sound->loops = loops;
  return sound;
}

// A game's mix, heard in buffers of a device's size: the music, and effects started at
// given frames. Each effect is silent, so what is heard is the music alone at its gain.
class Heard {
 public:
  Heard() : mixer_(kRate, GameMixLevels()) {
    mixer_.Start(mixer_.NewChannel(), Steady(kRate, kMusic, true));
  }
  // Effects of the given length started at each of the frames (in order).
  void Effects(const std::vector<int>& starts, int length) {
    starts_ = starts;
    length_ = length;
  }
  // The music's gain in dB, frame by frame, over the first frames of the mix.
  std::vector<double> GainDb(int frames) {
    std::vector<double> gain;
    std::vector<int16_t> buffer;
    size_t next = 0;
    for (int done = 0; done < frames;) {
      while (next < starts_.size() && starts_[next] <= done) {
        mixer_.Start(mixer_.NewChannel(), Steady(length_, 0, false));
        ++next;
      }
      int count = std::min(1024, frames - done);
      if (next < starts_.size()) count = std::min(count, starts_[next] - done);
      buffer.assign(2 * static_cast<size_t>(count), 0);
      mixer_.Mix(buffer.data(), count);
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(buffer[2 * static_cast<size_t>(i)], buffer[2 * static_cast<size_t>(i) + 1]);
        const double level = GameMixLevels().music * kMusic;
        gain.push_back(20 * std::log10(std::max(1, static_cast<int>(buffer[2 * static_cast<size_t>(i)])) / level));
      }
      done += count;
    }
    return gain;
  }

 private:
  Mixer mixer_;
  std::vector<int> starts_;
  int length_ = 0;
};

int Ms(double ms) { return static_cast<int>(ms * kRate / 1000); }

// How far the game's music falls under an effect.
const double kDepthDb = 20 * std::log10(static_cast<double>(GameMixLevels().duck));

TEST(Ducking, TheGameDucksTheMusicAFewDb) {
  EXPECT_LE(kDepthDb, -2.0);
  EXPECT_GE(kDepthDb, -4.0);
}

TEST(Ducking, MusicAloneKeepsItsLevel) {
  Heard heard;
  const std::vector<double> gain = heard.GainDb(Ms(2000));
  for (int f = Ms(10); f < Ms(2000); f += Ms(10)) EXPECT_NEAR(gain[static_cast<size_t>(f)], 0.0, 0.01) << f;
}

// An effect at 0.5 s, a peg hit's length: within 30 ms the music is nearly all the way
// down, and never further.
TEST(Ducking, TheMusicFallsAFewDbQuicklyUnderAnEffect) {
  Heard heard;
  const int at = Ms(500);
  heard.Effects({at}, Ms(80));
  const std::vector<double> gain = heard.GainDb(Ms(1000));
  EXPECT_NEAR(gain[static_cast<size_t>(at - Ms(5))], 0.0, 0.01) << "before the effect";
  EXPECT_LE(gain[static_cast<size_t>(at + Ms(30))], 0.85 * kDepthDb);
  // From where the music has faded in and come out of the limiter's look-ahead.
  const double deepest = *std::min_element(gain.begin() + Ms(20), gain.end());
  EXPECT_NEAR(deepest, kDepthDb, 0.1);
}

// After the effect the music stays down a while, then comes back over about two seconds,
// and rests at its own level once back.
TEST(Ducking, TheMusicComesBackSlowly) {
  Heard heard;
  const int end = Ms(580);
  heard.Effects({Ms(500)}, Ms(80));
  const std::vector<double> gain = heard.GainDb(Ms(8000));
  auto at = [&](double msAfter) { return gain[static_cast<size_t>(end + Ms(msAfter))]; };
  EXPECT_LE(at(1000), 0.97 * kDepthDb) << "held down after the effect";
  EXPECT_GE(at(1800), 0.7 * kDepthDb) << "coming back";
  EXPECT_LE(at(1800), 0.2 * kDepthDb) << "not back at once";
  EXPECT_LE(at(2500), 0.05 * kDepthDb) << "still coming back";
  EXPECT_NEAR(at(7000), 0.0, 0.01) << "back";
  for (int f = end; f + 1 < static_cast<int>(gain.size()); ++f) {
    ASSERT_GE(gain[static_cast<size_t>(f) + 1], gain[static_cast<size_t>(f)] - 0.001) << "falls again at " << f;
  }
}

// A round as the game plays it: the drop, the peg hits a second or so apart and the sting
// at the end. The music is held down through them all, not pumped up and down with each.
TEST(Ducking, ARunOfEffectsHoldsTheMusicDownWithoutPumping) {
  Heard heard;
  const std::vector<int> round = {Ms(500), Ms(600), Ms(1500), Ms(2550), Ms(3750)};
  heard.Effects(round, Ms(300));
  const std::vector<double> gain = heard.GainDb(Ms(5000));
  const auto from = gain.begin() + Ms(560), to = gain.begin() + Ms(5000);
  EXPECT_NEAR(*std::min_element(from, to), kDepthDb, 0.05);
  EXPECT_LE(*std::max_element(from, to), 0.93 * kDepthDb);
}

// The music's gain moves in small steps, never a jump that would click.
TEST(Ducking, TheMusicsGainNeverSteps) {
  Heard heard;
  heard.Effects({Ms(100), Ms(900)}, Ms(80));
  const std::vector<double> gain = heard.GainDb(Ms(3000));
  for (size_t f = static_cast<size_t>(Ms(20)); f < gain.size(); ++f) {
    ASSERT_LE(std::fabs(gain[f] - gain[f - 1]), 0.05) << "at frame " << f;
  }
}

// With no ducking asked for, an effect leaves the music as it was.
TEST(Ducking, NoneWhenTheLevelsAskForNone) {
  MixLevels levels = GameMixLevels();
  levels.duck = 1.0f;
  Mixer mixer(kRate, levels);
  mixer.Start(mixer.NewChannel(), Steady(kRate, kMusic, true));
  std::vector<int16_t> before(2 * 1024), under(2 * 1024);
  mixer.Mix(before.data(), 1024);
  mixer.Start(mixer.NewChannel(), Steady(4096, 0, false));
  mixer.Mix(under.data(), 1024);
  EXPECT_EQ(before.back(), under.back());
}

}  // namespace
