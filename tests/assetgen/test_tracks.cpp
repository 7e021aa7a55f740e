// The generator's music as it leaves the composer, before encoding: bright enough to be heard
// on a laptop's or a phone's small speakers, with air in its top octave, its instruments
// spread in a room that still sounds whole in mono, sections that build and fall back, and a
// loop whose return is not heard.
#include <gtest/gtest.h>

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "sfx_loudness.h"
#include "sfx_sequencer.h"
#include "sfx_tracks.h"
#include "spectrum.h"

namespace {

struct Track {
  const char* name;
  sfx::Song (*compose)();
};

void PrintTo(const Track& track, std::ostream* out) { *out << track.name; }

const Track kTracks[] = {
    {"title", sfx::TitleSong},
    {"tavern", sfx::TavernSong},
    {"end", sfx::EndSong},
};

// Each song rendered once for all the tests that listen to it.
const sfx::Take& Rendered(const Track& track) {
  static std::map<std::string, sfx::Take> takes;
  auto found = takes.find(track.name);
  if (found == takes.end()) found = takes.emplace(track.name, sfx::Render(track.compose())).first;
  return found->second;
}

// Where a track's power lies, over the whole loop, both channels.
struct Balance {
  double centroidHz = 0;
  double share2To6kHz = 0;
  double shareUnder60Hz = 0;
  double hz99 = 0;  // the frequency under which 99 % of the power lies
  double shareOver10kHz = 0;  // the top octave's air
};

Balance Measure(const sfx::Take& take) {
  constexpr size_t block = 8192;
  std::vector<double> power(block / 2 + 1, 0.0);
  for (const std::vector<float>* channel : {&take.left, &take.right}) {
    for (size_t first = 0; first + block <= channel->size(); first += block / 2) {
      const std::vector<double> some =
          PowerSpectrum({channel->begin() + first, channel->begin() + first + block});
      for (size_t k = 0; k < power.size(); ++k) power[k] += some[k];
    }
  }
  const double binHz = static_cast<double>(sfx::kRate) / block;
  double all = 0, weighted = 0, band = 0, low = 0, air = 0;
  for (size_t k = 1; k < power.size(); ++k) {
    const double hz = static_cast<double>(k) * binHz;
    all += power[k];
    weighted += hz * power[k];
    if (hz >= 2000 && hz < 6000) band += power[k];
    if (hz < 60) low += power[k];
    if (hz >= 10000) air += power[k];
  }
  Balance balance;
  balance.centroidHz = weighted / all;
  balance.share2To6kHz = band / all;
  balance.shareUnder60Hz = low / all;
  balance.shareOver10kHz = air / all;
  double below = 0;
  for (size_t k = 1; k < power.size(); ++k) {
    below += power[k];
    if (below >= 0.99 * all) {
      balance.hz99 = static_cast<double>(k) * binHz;
      break;
    }
  }
  return balance;
}

// Frames [first, first + count) of the loop, wrapping round, interleaved left and right.
std::vector<float> Interleaved(const sfx::Take& take, long first, long count) {
  std::vector<float> frames(2 * static_cast<size_t>(count));
  const long n = take.frames;
  for (long i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(((first + i) % n + n) % n);
    frames[2 * static_cast<size_t>(i)] = take.left[at];
    frames[2 * static_cast<size_t>(i) + 1] = take.right[at];
  }
  return frames;
}

enum class Reading { range, shortTerm, momentary };

// R128's reading after the frames [first, first + count) of the loop, played from silence:
// the loudness range (LU), or the short-term (3 s) or momentary (400 ms) loudness (LUFS) of
// the frames' end.
double Read(const sfx::Take& take, Reading reading, long first, long count) {
  const int mode = reading == Reading::range       ? EBUR128_MODE_LRA
                   : reading == Reading::shortTerm ? EBUR128_MODE_S
                                                   : EBUR128_MODE_M;
  ebur128_state* meter = ebur128_init(2, sfx::kRate, mode);
  EXPECT_NE(meter, nullptr);
  if (!meter) return 0;
  const std::vector<float> frames = Interleaved(take, first, count);
  ebur128_add_frames_float(meter, frames.data(), static_cast<size_t>(count));
  double value = 0;
  const int status = reading == Reading::range       ? ebur128_loudness_range(meter, &value)
                     : reading == Reading::shortTerm ? ebur128_loudness_shortterm(meter, &value)
                                                     : ebur128_loudness_momentary(meter, &value);
  EXPECT_EQ(status, EBUR128_SUCCESS);
  ebur128_destroy(&meter);
  return value;
}

double LoudnessRange(const sfx::Take& take) { return Read(take, Reading::range, 0, take.frames); }

// The correlation of the left channel with the right over the loop: 1 for mono.
double ChannelCorrelation(const sfx::Take& take) {
  double left = 0, right = 0, both = 0;
  for (int i = 0; i < take.frames; ++i) {
    left += static_cast<double>(take.left[i]) * take.left[i];
    right += static_cast<double>(take.right[i]) * take.right[i];
    both += static_cast<double>(take.left[i]) * take.right[i];
  }
  return both / std::sqrt(left * right);
}

// The take as a mono speaker plays it: both channels the average of the two.
sfx::Take MonoSum(const sfx::Take& take) {
  sfx::Take mono = take;
  for (int i = 0; i < take.frames; ++i) {
    mono.left[i] = mono.right[i] = 0.5f * (take.left[i] + take.right[i]);
  }
  return mono;
}

class ComposedTrack : public testing::TestWithParam<Track> {};

// Small speakers give little under 150 Hz and nothing under 60: a track whose weight lies
// down there sounds thin and faint on them, or not at all.
TEST_P(ComposedTrack, CarriesOnSmallSpeakers) {
  const Balance balance = Measure(Rendered(GetParam()));
  EXPECT_GE(balance.centroidHz, 900.0);
  EXPECT_LE(balance.centroidHz, 1500.0);
  EXPECT_GE(balance.share2To6kHz, 0.05);
  EXPECT_GT(balance.hz99, 5000.0);
  EXPECT_LE(balance.shareUnder60Hz, 0.01);
}

// The top octave carries the overtones of the instruments, enough to be heard as air: but
// a little of the whole, or it is hiss, and 99 % of the power still lies under 12 kHz.
TEST_P(ComposedTrack, HasAirInItsTopOctave) {
  const Balance balance = Measure(Rendered(GetParam()));
  EXPECT_GE(balance.shareOver10kHz, 0.005);
  EXPECT_LE(balance.shareOver10kHz, 0.03);
  EXPECT_LT(balance.hz99, 12000.0);
}

// The instruments stand apart in a room: the two channels differ, and a mono speaker, where
// they are summed, still plays the track at its loudness (no part cancels out).
TEST_P(ComposedTrack, IsSpreadInStereoAndWholeInMono) {
  const sfx::Take& take = Rendered(GetParam());
  EXPECT_LE(ChannelCorrelation(take), 0.85);
  EXPECT_GE(ChannelCorrelation(take), 0.5);
  EXPECT_NEAR(sfx::IntegratedLoudness(MonoSum(take)), sfx::IntegratedLoudness(take), 1.0);
}

// The level a player hears, and room for the encoder: -16 LUFS over the loop, no peak
// between the samples over -1 dBTP, and a loop of one to two minutes.
TEST_P(ComposedTrack, IsAtMinusSixteenLufsUnderMinusOneDbtp) {
  const sfx::Take& take = Rendered(GetParam());
  EXPECT_NEAR(sfx::IntegratedLoudness(take), -16.0, 1.0);
  EXPECT_LE(sfx::TruePeakDb(take), -1.0);
  EXPECT_GE(take.frames, 60 * sfx::kRate);
  EXPECT_LE(take.frames, 120 * sfx::kRate);
}

// Played round, the loop's end runs into its start at the level it had: the 3 s and the
// 400 ms just after the wrap sound as loud as those just before it (within 3 and 4 LU).
TEST_P(ComposedTrack, ReturnsToItsStartUnheard) {
  const sfx::Take& take = Rendered(GetParam());
  const long shortTerm = 3L * sfx::kRate, moment = 4L * sfx::kRate / 10;
  const long wrap = take.frames;
  EXPECT_NEAR(Read(take, Reading::shortTerm, wrap - shortTerm, shortTerm),
              Read(take, Reading::shortTerm, wrap, shortTerm), 3.0);
  EXPECT_NEAR(Read(take, Reading::momentary, wrap - moment, moment),
              Read(take, Reading::momentary, wrap, moment), 4.0);
}

// Sections that build and fall back: neither one level throughout nor lurching.
TEST_P(ComposedTrack, HasALoudnessRangeOfThreeToEightLu) {
  const double range = LoudnessRange(Rendered(GetParam()));
  EXPECT_GE(range, 3.0);
  EXPECT_LE(range, 8.0);
}

INSTANTIATE_TEST_SUITE_P(Songs, ComposedTrack, testing::ValuesIn(kTracks),
                         [](const testing::TestParamInfo<Track>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
