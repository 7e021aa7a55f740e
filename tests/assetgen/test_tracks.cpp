// The generator's music as it leaves the composer, before encoding: bright enough to be heard
// on a laptop's or a phone's small speakers, and with sections that build and fall back.
#include <gtest/gtest.h>

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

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
  double all = 0, weighted = 0, band = 0, low = 0;
  for (size_t k = 1; k < power.size(); ++k) {
    const double hz = static_cast<double>(k) * binHz;
    all += power[k];
    weighted += hz * power[k];
    if (hz >= 2000 && hz < 6000) band += power[k];
    if (hz < 60) low += power[k];
  }
  Balance balance;
  balance.centroidHz = weighted / all;
  balance.share2To6kHz = band / all;
  balance.shareUnder60Hz = low / all;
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

// R128's loudness range (LU) of the loop played once round.
double LoudnessRange(const sfx::Take& take) {
  ebur128_state* meter = ebur128_init(2, sfx::kRate, EBUR128_MODE_LRA);
  EXPECT_NE(meter, nullptr);
  if (!meter) return 0;
  std::vector<float> frames(2 * static_cast<size_t>(take.frames));
  for (int i = 0; i < take.frames; ++i) {
    frames[2 * static_cast<size_t>(i)] = take.left[static_cast<size_t>(i)];
    frames[2 * static_cast<size_t>(i) + 1] = take.right[static_cast<size_t>(i)];
  }
  ebur128_add_frames_float(meter, frames.data(), static_cast<size_t>(take.frames));
  double range = 0;
  EXPECT_EQ(ebur128_loudness_range(meter, &range), EBUR128_SUCCESS);
  ebur128_destroy(&meter);
  return range;
}

class ComposedTrack : public testing::TestWithParam<Track> {};

// Small speakers give little under 150 Hz and nothing under 60: a track whose weight lies
// down there sounds thin and faint on them, or not at all.
TEST_P(ComposedTrack, CarriesOnSmallSpeakers) {
  const Balance balance = Measure(Rendered(GetParam()));
  EXPECT_GE(balance.centroidHz, 900.0);
  EXPECT_GE(balance.share2To6kHz, 0.03);
  EXPECT_GT(balance.hz99, 4000.0);
  EXPECT_LE(balance.shareUnder60Hz, 0.05);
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
