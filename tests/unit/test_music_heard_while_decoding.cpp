// Music heard while it is still being decoded: the mixer reads only the frames its decoders
// have written for good, waits where they run out, and once they catch up sounds exactly as
// the music decoded whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "mixer.h"
#include "ogg_fixtures.h"
#include "sound.h"

namespace {

const MixLevels kPlain{};  // full level, no fades, no look-ahead: the output is the sum
constexpr int16_t kUnwritten = -31111;  // what the buffer holds where nothing is written yet

struct Music {
  int rate;
  int channels;
  bool loops;
  std::vector<int16_t> samples;
};

// Samples that are never zero, so that a silent frame out of the mixer is one it waited in.
Music MakeMusic(int rate, int channels, bool loops, size_t frames) {
  Music music{rate, channels, loops, {}};
  for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i) {
    music.samples.push_back(static_cast<int16_t>(500 + (i * 37) % 4000));
  }
  return music;
}

SoundHandle Whole(const Music& music) {
  auto sound = std::make_shared<Sound>();
  sound->rate = music.rate;
  sound->channels = music.channels;
  sound->loops = music.loops;
  sound->samples = music.samples;
  return sound;
}

// The music as its decoders leave it: a buffer of its full length, written and told of by
// the test, half by half.
struct Arriving {
  const Music& music;
  std::vector<int16_t> buffer;
  size_t middle;
  SoundHandle sound = std::make_shared<Sound>();

  explicit Arriving(const Music& m)
      : music(m), buffer(m.samples.size(), kUnwritten), middle(m.samples.size() / Channels() / 2) {
    sound->rate = m.rate;
    sound->channels = m.channels;
    sound->loops = m.loops;
    sound->arriving = std::make_shared<ArrivingFrames>();
  }
  size_t Channels() const { return static_cast<size_t>(music.channels); }
  size_t Frames() const { return music.samples.size() / Channels(); }
  void Place() { sound->arriving->Place(buffer.data(), middle); }
  // Writes a half's frames after those it has written, up to `frames` from the half's
  // start, and tells of them. Frames once told of are never written again.
  void Write(int half, size_t frames) {
    const size_t start = (half == 0 ? 0 : middle) + written[half];
    const size_t count = frames - written[half];
    const auto at = static_cast<std::ptrdiff_t>(start * Channels());
    std::copy_n(music.samples.begin() + at, count * Channels(), buffer.begin() + at);
    written[half] = frames;
    sound->arriving->Written(half, frames);
  }
  size_t written[2] = {0, 0};
  void End() { sound->arriving->End(buffer.data(), Frames()); }
};

std::vector<int16_t> Mix(Mixer& mixer, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
  mixer.Mix(out.data(), frames);
  return out;
}

// The frames of stereo output that are not silent.
std::vector<int16_t> Heard(const std::vector<int16_t>& out) {
  std::vector<int16_t> heard;
  for (size_t i = 0; i < out.size(); i += 2) {
    if (out[i] != 0 || out[i + 1] != 0) heard.insert(heard.end(), {out[i], out[i + 1]});
  }
  return heard;
}

bool Silent(const std::vector<int16_t>& out) {
  return std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; });
}

// What the mixer makes of the whole music over `frames` device frames, in buffers of 256,
// and how many of those frames were heard before a sound that does not loop stopped.
std::vector<int16_t> MixedWhole(const Music& music, int frames) {
  Mixer mixer(44100, kPlain);
  ChannelHandle channel = mixer.NewChannel();
  mixer.Start(channel, Whole(music));
  std::vector<int16_t> all;
  for (int done = 0; done < frames; done += 256) {
    const std::vector<int16_t> out = Mix(mixer, 256);
    all.insert(all.end(), out.begin(), out.end());
  }
  return Heard(all);
}

struct Case {
  const char* name;
  int rate;
  int channels;
  bool loops;
};
const Case kCases[] = {
    {"mono at half the device's rate, looping", 22050, 1, true},
    {"stereo at the device's rate, played once", 44100, 2, false},
    {"stereo above the device's rate, looping", 48000, 2, true},
};

TEST(MusicHeardWhileDecoding, ReadsOnlyWhatIsWrittenAndWaitsWhereItRunsOut) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Music music = MakeMusic(c.rate, c.channels, c.loops, 3000);
    Arriving arriving(music);
    Mixer mixer(44100, kPlain);
    ChannelHandle channel = mixer.NewChannel();
    mixer.Start(channel, arriving.sound);
    ASSERT_TRUE(mixer.Playing(channel));

    std::vector<int16_t> streamed;
    auto mixSome = [&](int buffers) {
      bool silent = true;
      for (int i = 0; i < buffers; ++i) {
        const std::vector<int16_t> out = Mix(mixer, 256);
        silent = silent && Silent(out);
        streamed.insert(streamed.end(), out.begin(), out.end());
      }
      return silent;
    };
    // Nothing is placed yet: the channel waits at its start, and plays on.
    EXPECT_TRUE(mixSome(2));
    EXPECT_TRUE(mixer.Playing(channel));
    arriving.Place();
    arriving.Write(0, 700);
    mixSome(12);
    EXPECT_TRUE(mixSome(2)) << "played past the frames written";
    EXPECT_TRUE(mixer.Playing(channel));
    // The second half's frames do not follow on until the first half reaches them.
    arriving.Write(1, 600);
    arriving.Write(0, arriving.middle - 100);
    mixSome(12);
    EXPECT_TRUE(mixSome(2)) << "read the second half before the first half reached it";
    arriving.Write(0, arriving.middle);
    mixSome(12);
    EXPECT_TRUE(mixSome(2)) << "played past the second half's frames";
    arriving.Write(1, arriving.Frames() - arriving.middle);
    arriving.End();
    mixSome(40);
    EXPECT_EQ(mixer.Playing(channel), c.loops);

    const std::vector<int16_t> heard = Heard(streamed);
    const std::vector<int16_t> whole = MixedWhole(music, 40 * 256 * 3);
    ASSERT_LE(heard.size(), whole.size());
    EXPECT_GE(heard.size(), music.samples.size());  // all of it, at least
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), whole.begin()))
        << "what was heard differs from the whole music";
    if (!c.loops) {
      EXPECT_EQ(heard.size(), whole.size());
    }
  }
}

// A decode that ends short (damage, the program's end) leaves the length it reached: a loop
// wraps there, as it does for music decoded in one piece to that length.
TEST(MusicHeardWhileDecoding, MusicThatEndsShortWrapsWhereItEnded) {
  const Music music = MakeMusic(44100, 2, true, 3000);
  Arriving arriving(music);
  arriving.Place();
  Mixer mixer(44100, kPlain);
  ChannelHandle channel = mixer.NewChannel();
  mixer.Start(channel, arriving.sound);
  arriving.Write(0, 1000);
  arriving.Write(1, 500);  // dropped: the first half ended short of the middle
  std::vector<int16_t> streamed;
  for (int i = 0; i < 6; ++i) {
    const std::vector<int16_t> out = Mix(mixer, 256);
    streamed.insert(streamed.end(), out.begin(), out.end());
  }
  arriving.sound->arriving->End(arriving.buffer.data(), 1000);
  for (int i = 0; i < 10; ++i) {
    const std::vector<int16_t> out = Mix(mixer, 256);
    streamed.insert(streamed.end(), out.begin(), out.end());
  }
  Music shorter = music;
  shorter.samples.resize(1000 * 2);
  const std::vector<int16_t> heard = Heard(streamed);
  const std::vector<int16_t> whole = MixedWhole(shorter, 16 * 256);
  ASSERT_LE(heard.size(), whole.size());
  EXPECT_GT(heard.size(), 2u * 2000u);  // wrapped at least once
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), whole.begin()));
}

// The device's thread mixes while a decoder writes the music piece by piece; each side runs
// at its own pace (the sanitizers watch what they share).
TEST(MusicHeardWhileDecoding, TheDeviceMixesWhileTheDecoderWrites) {
  const Music music = MakeMusic(44100, 2, false, 200000);
  Arriving arriving(music);
  Mixer mixer(44100, kPlain);
  ChannelHandle channel = mixer.NewChannel();
  mixer.Start(channel, arriving.sound);
  std::atomic<bool> ended{false};
  std::vector<int16_t> streamed;
  std::thread device([&] {
    // Mixing goes on until the music has ended and been played out.
    while (mixer.Playing(channel) || !ended) {
      const std::vector<int16_t> out = Mix(mixer, 256);
      streamed.insert(streamed.end(), out.begin(), out.end());
    }
  });
  std::thread rest([&] {
    for (size_t frames = 0; frames <= arriving.Frames() - arriving.middle; frames += 997) {
      arriving.Write(1, frames);
      std::this_thread::yield();
    }
  });
  arriving.Place();
  for (size_t frames = 0; frames <= arriving.middle; frames += 1009) {
    arriving.Write(0, frames);
    std::this_thread::yield();
  }
  arriving.Write(0, arriving.middle);
  rest.join();
  arriving.Write(1, arriving.Frames() - arriving.middle);
  arriving.End();
  ended = true;
  device.join();
  EXPECT_EQ(Heard(streamed), music.samples);
}

// A track of the real decoder: a noisy tone of 12 seconds, and the track decoded in one go.
struct DecodedTone {
  Bytes file;
  Sound inOne;
};

DecodedTone MakeTone() {
  std::vector<float> tone;
  uint32_t seed = 3;
  for (int i = 0; i < 12 * 44100; ++i) {
    seed = seed * 1103515245u + 12345u;
    const float v = 0.3f * std::sin(static_cast<float>(i) * 0.0314f) +
                    static_cast<float>(seed >> 24) / 2560.0f;
    tone.insert(tone.end(), {v, -v});
  }
  DecodedTone made{EncodeOgg(2, 44100, tone), {}};
  std::string error;
  EXPECT_TRUE(DecodeOgg(made.file.data(), made.file.size(), made.inOne, error)) << error;
  return made;
}

// What a device at the sound's own rate hears of it, buffer by buffer: each frame out is one
// frame in, so the frames a buffer hears are the frames that can be read from where the
// channel is, the next one included; a sound heard past them is a fault.
struct Listener {
  Mixer& mixer;
  SoundHandle sound;
  size_t position = 0;
  std::vector<int16_t> streamed;

  size_t MixOne() {
    const ReadableFrames readable = sound->Readable();
    const size_t canHear = readable.whole ? 256 : std::min<size_t>(256, readable.frames > position + 1
                                                                            ? readable.frames - position - 1
                                                                            : 0);
    const std::vector<int16_t> out = Mix(mixer, 256);
    for (size_t i = 2 * canHear; i < out.size(); ++i) {
      if (out[i] != 0) {
        ADD_FAILURE() << "heard frame " << position + i / 2 << " beyond the " << readable.frames << " written";
        break;
      }
    }
    streamed.insert(streamed.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(2 * canHear));
    position += canHear;
    return canHear;
  }
};

// The real decoder, held back by the test: a track split in two halves is heard from the
// frames its first pages gave, waits while its halves are held, never reads the second half
// before the first has reached it, and sounds exactly as the track decoded in one piece.
TEST(MusicHeardWhileDecoding, ASplitTrackSoundsAsTheTrackDecodedWhole) {
  const DecodedTone tone = MakeTone();
  const Bytes& file = tone.file;
  const Sound& inOne = tone.inOne;
  std::string error;

  OggDecoding first, rest;
  ASSERT_TRUE(first.Begin(file.data(), file.size(), error)) << error;
  ASSERT_TRUE(first.WorthSplitting());
  auto sound = std::make_shared<Sound>();
  sound->rate = first.Rate();
  sound->channels = first.Channels();
  sound->loops = true;
  sound->arriving = std::make_shared<ArrivingFrames>();
  first.TellArriving(sound->arriving.get());
  Mixer mixer(44100, kPlain);
  ChannelHandle channel = mixer.NewChannel();
  mixer.Start(channel, sound);

  Listener listener{mixer, sound, 0, {}};
  size_t& position = listener.position;
  std::vector<int16_t>& streamed = listener.streamed;
  auto mixOne = [&] { return listener.MixOne(); };
  EXPECT_EQ(mixOne(), 0u);  // not split yet: nothing to read
  ASSERT_TRUE(first.SplitInto(rest, file.data(), file.size()));
  const size_t fromFirstPages = sound->Readable().frames;
  EXPECT_GT(fromFirstPages, 0u);
  while (mixOne() > 0) {
  }
  EXPECT_EQ(position + 1, fromFirstPages);
  rest.Finish();  // the second half is all written; the first half is held
  EXPECT_EQ(mixOne(), 0u);
  EXPECT_TRUE(mixer.Playing(channel));
  first.Finish();
  const ReadableFrames kept = first.Kept(rest);
  ASSERT_EQ(kept.frames, inOne.FrameCount());
  sound->arriving->End(kept.samples, kept.frames);
  const size_t frames = inOne.FrameCount();
  while (position < frames + 1000) mixOne();  // through the end and round again
  first.Join(rest, true);
  const std::vector<int16_t> samples = first.TakeSamples();
  EXPECT_EQ(samples, inOne.samples);
  EXPECT_EQ(samples.data(), kept.samples) << "the samples moved while they were heard";

  std::vector<int16_t> expected(inOne.samples);
  expected.insert(expected.end(), inOne.samples.begin(), inOne.samples.begin() + 2 * (position - frames));
  EXPECT_EQ(streamed, expected);
}

// Where there are no threads: a track decoded a few packets at a time into one buffer of its
// length is heard from its first pages, waits wherever the decoding has got to, and sounds
// exactly as the track decoded in one piece, its samples never moved.
TEST(MusicHeardWhileDecoding, ATrackDecodedInSlicesSoundsAsTheTrackDecodedWhole) {
  const DecodedTone tone = MakeTone();
  std::string error;
  OggDecoding decoding, unused;
  ASSERT_TRUE(decoding.Begin(tone.file.data(), tone.file.size(), error)) << error;
  auto sound = std::make_shared<Sound>();
  sound->rate = decoding.Rate();
  sound->channels = decoding.Channels();
  sound->arriving = std::make_shared<ArrivingFrames>();
  decoding.TellArriving(sound->arriving.get());
  ASSERT_TRUE(decoding.PlaceWhole());
  EXPECT_FALSE(decoding.PlaceWhole()) << "placed twice";
  Mixer mixer(44100, kPlain);
  ChannelHandle channel = mixer.NewChannel();
  mixer.Start(channel, sound);
  Listener listener{mixer, sound, 0, {}};
  EXPECT_GT(sound->Readable().frames, 0u);
  int slices = 0;
  bool over = false;
  while (!over) {
    // The mixer catches up with the decoding and waits there, silent, still playing.
    while (listener.MixOne() > 0) {
    }
    EXPECT_TRUE(mixer.Playing(channel));
    over = decoding.DecodeSome(4);
    ++slices;
  }
  EXPECT_GT(slices, 10) << "decoded in one slice";
  const ReadableFrames kept = decoding.Kept(unused);
  ASSERT_EQ(kept.frames, tone.inOne.FrameCount());
  sound->arriving->End(kept.samples, kept.frames);
  while (listener.MixOne() > 0 && mixer.Playing(channel)) {
  }
  decoding.Join(unused, true);
  const std::vector<int16_t> samples = decoding.TakeSamples();
  EXPECT_EQ(samples, tone.inOne.samples);
  EXPECT_EQ(samples.data(), kept.samples) << "the samples moved while they were heard";
  // Heard through to its end, where it stops, every frame as the track decoded in one piece.
  EXPECT_FALSE(mixer.Playing(channel));
  ASSERT_GE(listener.streamed.size(), tone.inOne.samples.size());
  listener.streamed.resize(tone.inOne.samples.size());
  EXPECT_EQ(listener.streamed, tone.inOne.samples);
}

// A track whose file has not come yet: no rate, no channels, nothing to read. It plays,
// silent at its start, and is heard from there once its file has come and its first frames
// are written.
TEST(MusicHeardWhileDecoding, ATrackNotYetComeWaitsAtItsStart) {
  const DecodedTone tone = MakeTone();
  auto sound = std::make_shared<Sound>();
  sound->loops = true;
  sound->arriving = std::make_shared<ArrivingFrames>();
  Mixer mixer(44100, kPlain);
  ChannelHandle channel = mixer.NewChannel();
  mixer.Start(channel, sound);
  EXPECT_TRUE(mixer.Playing(channel));
  Listener listener{mixer, sound, 0, {}};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(listener.MixOne(), 0u);
  EXPECT_TRUE(mixer.Playing(channel));
  std::string error;
  OggDecoding decoding;
  ASSERT_TRUE(decoding.Begin(tone.file.data(), tone.file.size(), error)) << error;
  sound->rate = decoding.Rate();
  sound->channels = decoding.Channels();
  decoding.TellArriving(sound->arriving.get());
  ASSERT_TRUE(decoding.PlaceWhole());
  while (listener.MixOne() > 0) {
  }
  ASSERT_GT(listener.streamed.size(), 0u);
  EXPECT_TRUE(std::equal(listener.streamed.begin(), listener.streamed.end(), tone.inOne.samples.begin()))
      << "not heard from its start";
}

}  // namespace
