// WAV and Ogg Vorbis decoding and sound loads, on files built here.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ogg_fixtures.h"
#include "hostile_files.h"
#include "temp_folder.h"
#include "platform.h"
#include "sound.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds WAV and Ogg Vorbis files in memory, damages or mislabels some, and checks what the
// decoders and the loader make of them. WriteWav lays out chunks through little-endian helpers,
// while tones, with or without noise, go through EncodeOgg. Decoder tests pass bytes directly and
// read back a Sound or an error text. Loading tests write files into a temporary folder first, and
// have to finish a track's decode before comparing its samples, often with those DecodeOgg gives
// for the same bytes.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so a shorter tag has to be padded with spaces,
// as in "fmt ".
void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A nonzero stated length is written in place of the body's size, so a header can promise bytes
// that are not there. A stated length of zero cannot be expressed.
struct Chunk {
  const char* tag;
  Bytes body;
  uint32_t statedLength = 0;  // 0: the body's own length
};

// The defaults describe 16-bit mono PCM, so a test sets only the fields it is about. formatExtra
// follows the 16 fixed bytes of the fmt chunk and counts towards its length. There is no data
// chunk until a test adds one.
struct WavFile {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  Bytes formatExtra;
  std::vector<Chunk> chunks;
};

// RIFF, length, WAVE, "fmt ", then the chunks, each odd one followed by its pad byte.
Bytes WriteWav(const WavFile& w) {
  Bytes b;
  PutTag(b, "RIFF");
  // Holds the place of the RIFF length, which is known only once all the chunks are written.
  Put32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, static_cast<uint32_t>(16 + w.formatExtra.size()));
  Put16(b, w.tag);
  Put16(b, w.channels);
  Put32(b, w.rate);
  // Bytes per second, then bytes per frame below. Stereo at 22050 Hz and 16 bits gives 88200 and
  // 4.
  Put32(b, w.rate * w.channels * w.bits / 8);
  Put16(b, static_cast<uint16_t>(w.channels * w.bits / 8));
  Put16(b, w.bits);
  b.insert(b.end(), w.formatExtra.begin(), w.formatExtra.end());
  for (const Chunk& c : w.chunks) {
    PutTag(b, c.tag);
    Put32(b, c.statedLength ? c.statedLength : static_cast<uint32_t>(c.body.size()));
    b.insert(b.end(), c.body.begin(), c.body.end());
    // Chunks start at even offsets, and the pad byte is not counted in the stated length: a body
    // of 3 bytes states 3 and takes up 4.
    if (c.body.size() % 2) b.push_back(0);
  }
  Bytes riffLength;
  // The RIFF length leaves out its own tag and length field, 8 bytes together. With a single data
  // chunk of 4 bytes the file is 48 bytes long and states 40.
  Put32(riffLength, static_cast<uint32_t>(b.size() - 8));
  std::copy(riffLength.begin(), riffLength.end(), b.begin() + 4);
  return b;
}

Bytes Samples16(std::initializer_list<int16_t> values) {
  Bytes b;
  // The cast keeps the two's complement bits, so -1 becomes 0xffff and is stored as two 0xff
  // bytes.
  for (int16_t v : values) Put16(b, static_cast<uint16_t>(v));
  return b;
}

struct WavAccepted {
  const char* name;
  WavFile file;
  int channels;
  std::vector<int16_t> samples;
};

TEST(DecodeWav, AcceptsPcmOfOneOrTwoChannelsAndEightOrSixteenBits) {
  const Bytes ramp = Samples16({0, 1000, -1000, 32767, -32768});
  WavFile mono;
  mono.chunks = {{"data", ramp}};
  WavFile eightBit;
  eightBit.bits = 8;
  // Eight-bit WAV samples are unsigned with silence at 128. Each becomes (v - 128) * 256, so 0
  // gives -32768, 255 gives 32512 and 1 gives -32512.
  eightBit.chunks = {{"data", {0, 128, 255, 1}}};
  WavFile stereo;
  stereo.channels = 2;
  stereo.chunks = {{"data", Samples16({1, -1, 2, -2})}};
  WavFile oddChunk;
  // Bodies of 3 and 5 bytes are both padded. A reader that skipped only the stated lengths would
  // look for the next tag one byte too early.
  oddChunk.chunks = {{"LIST", {'a', 'b', 'c'}}, {"fact", {1, 2, 3, 4, 5}}, {"data", ramp}};
  WavFile longFormat;
  // Makes the fmt chunk 18 bytes long, so the data chunk is found only by following the stated
  // length, not by assuming 16.
  longFormat.formatExtra = {0, 0};
  longFormat.chunks = {{"data", ramp}};
  WavFile partFrame;
  partFrame.channels = 2;
  // Three samples are one and a half stereo frames. The lone 7 has no partner and is dropped, so
  // that the sample count stays a multiple of the channels.
  partFrame.chunks = {{"data", Samples16({5, 6, 7})}};

  const std::vector<int16_t> rampValues = {0, 1000, -1000, 32767, -32768};
  const WavAccepted cases[] = {
      {"16-bit mono", mono, 1, rampValues},
      {"8-bit, unsigned", eightBit, 1, {-32768, 0, 32512, -32512}},
      {"16-bit stereo", stereo, 2, {1, -1, 2, -2}},
      {"odd-sized chunks before data", oddChunk, 1, rampValues},
      {"fmt longer than 16 bytes", longFormat, 1, rampValues},
      {"a part frame at the end", partFrame, 2, {5, 6}},
  };
  for (const WavAccepted& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = WriteWav(c.file);
    Sound sound;
    std::string error;
    ASSERT_TRUE(DecodeWav(file.data(), file.size(), sound, error)) << error;
    EXPECT_EQ(sound.rate, 22050);
    EXPECT_EQ(sound.channels, c.channels);
    EXPECT_EQ(sound.samples, c.samples);
  }
}

TEST(DecodeWav, RejectsWhatItCannotPlayWithItsReason) {
  // Starts from a file that decodes and applies one change to it, so the error expected can come
  // only from that change.
  auto with = [](std::function<void(WavFile&)> change) {
    WavFile w;
    w.chunks = {{"data", Samples16({1, 2})}};
    change(w);
    return WriteWav(w);
  };
  Bytes notWave = with([](WavFile&) {});
  // Offset 8 holds the form type, after the RIFF tag and its length.
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  Bytes listFirst = with([](WavFile&) {});
  // Offset 12 is the tag of the first chunk, which has to be fmt.
  std::memcpy(listFirst.data() + 12, "LIST", 4);
  Bytes shortFormat = with([](WavFile&) {});
  // The low byte of the fmt length: 14 is less than the 16 bytes that the fixed fields need.
  shortFormat[16] = 14;
  Bytes header = with([](WavFile&) {});
  // The fmt body runs from offset 20 to 36, so 30 bytes end inside it.
  header.resize(30);

  struct Case {
    const char* name;
    Bytes file;
    const char* error;
  } cases[] = {
      {"24 bits", with([](WavFile& w) { w.bits = 24; }), "unsupported WAV format: 24 bits"},
      {"3 channels", with([](WavFile& w) { w.channels = 3; }),
       "unsupported WAV format: 3 channels"},
      {"no channels", with([](WavFile& w) { w.channels = 0; }),
       "unsupported WAV format: 0 channels"},
      {"float", with([](WavFile& w) {
         w.tag = 3;
         w.bits = 32;
       }),
       "unsupported WAV format: 32-bit float"},
      {"extensible", with([](WavFile& w) {
         w.tag = 0xfffe;
         w.formatExtra = Bytes(24, 0);
       }),
       "unsupported WAV format: extensible"},
      {"ADPCM", with([](WavFile& w) { w.tag = 2; }),
       "unsupported WAV format: compressed (format 2)"},
      {"rate 0", with([](WavFile& w) { w.rate = 0; }), "unsupported WAV format: rate 0 Hz"},
      {"no data", with([](WavFile& w) { w.chunks = {{"LIST", {1, 2, 3}}}; }), "no data chunk"},
      {"data past the end",
       with([](WavFile& w) { w.chunks = {{"data", Samples16({1, 2}), 6}}; }), "truncated"},
      {"chunk past the end",
       with([](WavFile& w) { w.chunks = {{"LIST", {1, 2}, 1000}, {"data", {}}}; }), "truncated"},
      {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
      {"not WAVE", notWave, "not a WAV file"},
      {"empty", Bytes{}, "not a WAV file"},
      {"fmt not first", listFirst, "no fmt chunk first"},
      {"fmt too short", shortFormat, "bad fmt chunk"},
      {"cut in fmt", header, "truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sound sound;
    std::string error;
    EXPECT_FALSE(DecodeWav(c.file.data(), c.file.size(), sound, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(DecodeWav, RejectsEveryTruncation) {
  WavFile w;
  w.chunks = {{"LIST", {'x'}}, {"data", Samples16({1, 2, 3, 4})}};
  const Bytes whole = WriteWav(w);
  // The data chunk comes last and reaches the end of the file, so even the longest prefix lacks a
  // byte of its final sample and has to fail. Cut 0 is the empty file.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    // A copy of exactly the prefix, so that a read past it is caught by the sanitizers.
    const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    Sound sound;
    std::string error;
    EXPECT_FALSE(DecodeWav(prefix.data(), prefix.size(), sound, error)) << "cut at " << cut;
    EXPECT_FALSE(error.empty());
  }
}

// ---- Ogg Vorbis ---------------------------------------------------------------------------

constexpr double pi = 3.14159265358979323846;

// Gives interleaved samples with the same sine in every channel, at half of full scale. The
// default silentChannel of -1 matches no channel, so none is silenced.
std::vector<float> Tone(int channels, int rate, int frames, double hertz, int silentChannel = -1) {
  std::vector<float> samples;
  for (int i = 0; i < frames; ++i) {
    const float v = static_cast<float>(0.5 * std::sin(2 * pi * hertz * i / rate));
    for (int c = 0; c < channels; ++c) samples.push_back(c == silentChannel ? 0.0f : v);
  }
  return samples;
}

// Root mean square of one channel, with samples scaled to the range -1 to 1. A sine of amplitude
// 0.5 gives about 0.354. The sound must hold at least one frame, or the division is 0 by 0.
double Rms(const Sound& s, int channel) {
  double sum = 0;
  const size_t frames = s.FrameCount();
  for (size_t i = 0; i < frames; ++i) {
    const double v = s.samples[i * s.channels + channel] / 32768.0;
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(frames));
}

// Counts sign changes between neighbouring frames of the first channel. A sine changes sign twice
// a cycle, so the count measures its pitch.
int Crossings(const Sound& s) {
  int count = 0;
  for (size_t i = 1; i < s.FrameCount(); ++i) {
    if ((s.samples[(i - 1) * s.channels] < 0) != (s.samples[i * s.channels] < 0)) ++count;
  }
  return count;
}

TEST(DecodeOgg, RoundTripKeepsLengthRateAndTone) {
  const Bytes file = EncodeOgg(1, 22050, Tone(1, 22050, 22050, 441));
  Sound sound;
  std::string error;
  ASSERT_TRUE(DecodeOgg(file.data(), file.size(), sound, error)) << error;
  EXPECT_EQ(sound.rate, 22050);
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.FrameCount(), 22050u);
  // Vorbis is lossy, so loudness and pitch are compared within a tolerance, while the frame count
  // must be exact. One second at 441 Hz crosses zero about 882 times.
  EXPECT_NEAR(Rms(sound, 0), 0.5 / std::sqrt(2.0), 0.03);
  EXPECT_NEAR(Crossings(sound), 882, 10);
}

TEST(DecodeOgg, StereoKeepsItsSidesApart) {
  const Bytes file = EncodeOgg(2, 44100, Tone(2, 44100, 11025, 300, 1));
  Sound sound;
  std::string error;
  ASSERT_TRUE(DecodeOgg(file.data(), file.size(), sound, error)) << error;
  EXPECT_EQ(sound.channels, 2);
  EXPECT_EQ(sound.FrameCount(), 11025u);
  EXPECT_NEAR(Rms(sound, 0), 0.5 / std::sqrt(2.0), 0.03);
  // The right side was encoded silent. A decoder that mixed or swapped the sides would put the
  // tone's level of about 0.35 here.
  EXPECT_LT(Rms(sound, 1), 0.02);
}

TEST(DecodeOgg, RejectsMoreThanTwoChannels) {
  const Bytes file = EncodeOgg(3, 22050, Tone(3, 22050, 4096, 441));
  Sound sound;
  std::string error;
  EXPECT_FALSE(DecodeOgg(file.data(), file.size(), sound, error));
  EXPECT_EQ(error, "unsupported Ogg Vorbis: 3 channels");
}

TEST(DecodeOgg, RejectsWhatIsNotVorbis) {
  // A complete Ogg stream that holds something else, the bare beginning of a page, and nothing at
  // all.
  const Bytes cases[] = {NotVorbisOgg(), Bytes{'O', 'g', 'g', 'S', 0, 2, 0, 0}, Bytes{}};
  for (const Bytes& file : cases) {
    Sound sound;
    std::string error;
    EXPECT_FALSE(DecodeOgg(file.data(), file.size(), sound, error));
    EXPECT_FALSE(error.empty());
  }
  Sound sound;
  std::string error;
  // Only the complete stream has its wording checked; for the other two, having some reason is
  // enough.
  const Bytes& notVorbis = cases[0];
  DecodeOgg(notVorbis.data(), notVorbis.size(), sound, error);
  EXPECT_EQ(error, "not an Ogg Vorbis file");
}

TEST(DecodeOgg, HeadersCutShortAreSaidToBe) {
  const Bytes whole = EncodeOgg(1, 22050, Tone(1, 22050, 2205, 441));
  // The first Vorbis header has a page to itself, 58 bytes long, so 100 bytes hold that header and
  // only the start of the page after it.
  const Bytes firstPages(whole.begin(), whole.begin() + 100);
  Sound sound;
  std::string error;
  EXPECT_FALSE(DecodeOgg(firstPages.data(), firstPages.size(), sound, error));
  EXPECT_EQ(error, "incomplete Vorbis headers");
}

TEST(DecodeOgg, DamageKeepsOnlyWhatCameBeforeIt) {
  // Noise keeps the stream from packing into a page or two.
  std::vector<float> samples = Tone(1, 22050, 4 * 22050, 441);
  uint32_t seed = 1;
  for (float& v : samples) {
    // A fixed generator makes the same noise on every run. Its top byte, 0 to 255, adds less than
    // 0.1, so a peak of 0.5 stays below 0.6 and does not clip.
    seed = seed * 1103515245u + 12345u;
    v += static_cast<float>(seed >> 24) / 2560.0f;
  }
  const Bytes whole = EncodeOgg(1, 22050, samples);
  Sound full;
  std::string error;
  ASSERT_TRUE(DecodeOgg(whole.data(), whole.size(), full, error));

  // Returns whether the bytes decoded at all. Refusing them is allowed if a reason is given;
  // otherwise the samples must match the beginning of the undamaged decode exactly. The length is
  // compared first because std::equal takes no end for its second range and would read past full.
  auto check = [&](const Bytes& damaged, const std::string& what) {
    SCOPED_TRACE(what);
    Sound sound;
    std::string reason;
    if (!DecodeOgg(damaged.data(), damaged.size(), sound, reason)) {
      EXPECT_FALSE(reason.empty());
      return false;
    }
    if (sound.FrameCount() > full.FrameCount()) {
      ADD_FAILURE() << "decoded more than the whole stream";
      return true;
    }
    EXPECT_TRUE(std::equal(sound.samples.begin(), sound.samples.end(), full.samples.begin()));
    return true;
  };
  int decodedCuts = 0;
  for (size_t cut = 0; cut < whole.size(); cut += 293) {
    const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    if (check(prefix, "cut at " + std::to_string(cut))) ++decodedCuts;
  }
  EXPECT_GT(decodedCuts, 0);  // a stream cut in its audio keeps its beginning
  int decodedFlips = 0;
  for (size_t at = 0; at < whole.size(); at += 401) {
    Bytes flipped = whole;
    // The exclusive or is certain to change the byte, so its Ogg page no longer matches its
    // checksum.
    flipped[at] ^= 0x21;
    if (check(flipped, "byte " + std::to_string(at) + " flipped")) ++decodedFlips;
  }
  EXPECT_GT(decodedFlips, 0);  // damage after the first pages keeps what came before it
}

// The byte offsets at which the Ogg pages of a stream begin.
std::vector<size_t> OggPages(const Bytes& ogg) {
  std::vector<size_t> pages;
  // A page has 27 fixed bytes, the last of them the number of segments, then a table of one length
  // byte per segment, then the body. One segment of 30 bytes makes a page of 27 + 1 + 30 = 58. The
  // walk stops where no whole fixed header with the OggS tag is found.
  for (size_t at = 0; at + 27 <= ogg.size() && std::memcmp(ogg.data() + at, "OggS", 4) == 0;) {
    pages.push_back(at);
    const size_t segments = ogg[at + 26];
    size_t body = 0;
    for (size_t i = 0; i < segments && at + 27 + i < ogg.size(); ++i) body += ogg[at + 27 + i];
    at += 27 + segments + body;
  }
  return pages;
}

// The stream with its last page saying that the stream holds `frames` frames, its checksum
// made anew: a length that the stream does not hold.
Bytes ClaimingLength(Bytes ogg, int64_t frames) {
  // The stream must have at least one page, since back() on an empty list is undefined.
  const size_t last = OggPages(ogg).back();
  // Bytes 6 to 13 of a page header are its granule position, lowest byte first. In Vorbis this
  // counts frames, and the last page's value gives the stream's length.
  for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<uint8_t>(frames >> (8 * i));
  // The page points into ogg itself, so the new checksum is written straight into the bytes
  // returned. It must be made after the position is changed, or the decoder would discard the page
  // as damaged.
  ogg_page page{};
  page.header = ogg.data() + last;
  page.header_len = 27 + ogg[last + 26];
  page.body = ogg.data() + last + page.header_len;
  page.body_len = static_cast<long>(ogg.size() - last) - page.header_len;
  ogg_page_checksum_set(&page);
  return ogg;
}

// Noise is added to each interleaved value separately, so stereo sides differ slightly even though
// their tone is the same.
Bytes NoisyTone(int channels, int rate, int frames) {
  std::vector<float> samples = Tone(channels, rate, frames, 441);
  uint32_t seed = 7;
  for (float& v : samples) {
    seed = seed * 1103515245u + 12345u;
    v += static_cast<float>(seed >> 24) / 2560.0f;
  }
  return EncodeOgg(channels, rate, samples);
}

TEST(DecodeOgg, TheSamplesTakeNoMoreMemoryThanTheyNeed) {
  const Bytes stereo = NoisyTone(2, 44100, 3 * 44100);
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"a short mono tone", EncodeOgg(1, 22050, Tone(1, 22050, 2205, 441))},
      {"three seconds of stereo", stereo},
      {"four seconds of mono", NoisyTone(1, 22050, 4 * 22050)},
      {"a stream cut in its middle", Bytes(stereo.begin(), stereo.begin() + stereo.size() / 2)},
      {"a stream saying it is ten times longer", ClaimingLength(stereo, 30 * 44100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sound sound;
    std::string error;
    ASSERT_TRUE(DecodeOgg(c.file.data(), c.file.size(), sound, error)) << error;
    EXPECT_GT(sound.samples.size(), 0u);
    // Spare capacity would stay allocated as long as the sound is kept. The last case claims
    // 1323000 frames and holds about a tenth of that, so room taken on the strength of the claim
    // has to be given back.
    EXPECT_EQ(sound.samples.capacity(), sound.samples.size());
  }
}

// ---- loading from files ------------------------------------------------------------------

using LoadSoundTest = InTempFolder;

TEST_F(LoadSoundTest, TellsWavFromOggByContent) {
  WavFile w;
  w.chunks = {{"data", Samples16({3, 4, 5})}};
  // The extensions are swapped on purpose: the .ogg file holds WAV data and the .wav file Vorbis.
  Put("sfx/hit.ogg", WriteWav(w));
  Put("sfx/title.wav", EncodeOgg(2, 44100, Tone(2, 44100, 4410, 300)));

  SoundHandle hit = LoadSound("sfx/hit.ogg", soundOnce);
  ASSERT_TRUE(hit) << LoadError();
  EXPECT_EQ(hit->path, "sfx/hit.ogg");
  EXPECT_FALSE(hit->loops);
  EXPECT_EQ(hit->samples, (std::vector<int16_t>{3, 4, 5}));

  SoundHandle title = LoadSound("sfx/title.wav", soundLoops);
  ASSERT_TRUE(title) << LoadError();
  // Music may still be decoding when LoadSound returns, so its frames are counted only after this
  // wait.
  FinishSoundLoads();
  EXPECT_TRUE(title->loops);
  EXPECT_EQ(title->channels, 2);
  EXPECT_EQ(title->rate, 44100);
  EXPECT_EQ(title->FrameCount(), 4410u);
}

// Noise keeps a stream from packing into a few pages, so that most of it is decoded on the
// loading thread.
Bytes NoisyMusic(int channels, int seconds, uint32_t seed) {
  // The seed shifts the pitch by as many hertz and also starts the noise, so tracks with different
  // seeds differ and a mix-up between them would show.
  std::vector<float> samples = Tone(channels, 22050, seconds * 22050, 300 + seed);
  for (float& v : samples) {
    seed = seed * 1103515245u + 12345u;
    v += static_cast<float>(seed >> 24) / 2560.0f;
  }
  return EncodeOgg(channels, 22050, samples);
}

Sound DecodedWhole(const Bytes& file) {
  Sound sound;
  std::string error;
  // An ASSERT returns without a value and so cannot be used in a function that returns a Sound.
  EXPECT_TRUE(DecodeOgg(file.data(), file.size(), sound, error)) << error;
  return sound;
}

TEST_F(LoadSoundTest, MusicLoadedTogetherHoldsEachTrackWhole) {
  const Bytes tracks[] = {NoisyMusic(2, 6, 1), NoisyMusic(1, 8, 2), NoisyMusic(2, 4, 3)};
  const char* paths[] = {"sfx/title.ogg", "sfx/song1.ogg", "sfx/end.ogg"};
  std::vector<SoundHandle> loaded;
  for (size_t i = 0; i < std::size(tracks); ++i) {
    Put(paths[i], tracks[i]);
    loaded.push_back(LoadSound(paths[i], soundLoops));
    ASSERT_TRUE(loaded.back()) << LoadError();
  }
  // A load that fails while the others still decode leaves them be.
  EXPECT_EQ(LoadSound("sfx/hit.wav", soundOnce), nullptr);
  FinishSoundLoads();
  for (size_t i = 0; i < std::size(tracks); ++i) {
    SCOPED_TRACE(paths[i]);
    const Sound whole = DecodedWhole(tracks[i]);
    EXPECT_EQ(loaded[i]->path, paths[i]);
    EXPECT_EQ(loaded[i]->channels, whole.channels);
    EXPECT_EQ(loaded[i]->rate, whole.rate);
    EXPECT_EQ(loaded[i]->samples, whole.samples);
  }
  FinishSoundLoads();  // nothing left to wait for
  EXPECT_EQ(loaded[1]->samples, DecodedWhole(tracks[1]).samples);
}

TEST_F(LoadSoundTest, DamageFarIntoMusicKeepsWhatCameBeforeIt) {
  const Bytes whole = NoisyMusic(1, 8, 4);
  const Sound full = DecodedWhole(whole);
  Bytes damaged = whole;
  // Three quarters of the way in lies well past the headers, so the load itself succeeds and the
  // loss shows only in the length: more than half of the frames, but not all.
  damaged[damaged.size() * 3 / 4] ^= 0x21;
  Put("sfx/song1.ogg", damaged);
  SoundHandle song = LoadSound("sfx/song1.ogg", soundLoops);
  ASSERT_TRUE(song) << LoadError();
  FinishSoundLoads();
  EXPECT_GT(song->FrameCount(), full.FrameCount() / 2);
  EXPECT_LT(song->FrameCount(), full.FrameCount());
  EXPECT_TRUE(std::equal(song->samples.begin(), song->samples.end(), full.samples.begin()));
}

// Music is decoded in pieces side by side; damage anywhere in it leaves exactly what the
// stream decoded in one piece leaves.
TEST_F(LoadSoundTest, DamagedMusicLoadsAsItDecodesInOnePiece) {
  const Bytes whole = NoisyMusic(2, 10, 5);
  for (const double where : {0.2, 0.45, 0.5, 0.55, 0.8, 0.97}) {
    SCOPED_TRACE("damage at " + std::to_string(where));
    Bytes damaged = whole;
    damaged[static_cast<size_t>(static_cast<double>(damaged.size()) * where)] ^= 0x21;
    // The same damaged bytes, decoded directly, are the reference. The undamaged stream would not
    // do, since how much survives depends on where the damage falls.
    Sound inOne;
    std::string error;
    ASSERT_TRUE(DecodeOgg(damaged.data(), damaged.size(), inOne, error)) << error;
    Put("sfx/song1.ogg", damaged);
    SoundHandle song = LoadSound("sfx/song1.ogg", soundLoops);
    ASSERT_TRUE(song) << LoadError();
    FinishSoundLoad(*song);
    EXPECT_EQ(song->FrameCount(), inOne.FrameCount());
    EXPECT_EQ(song->samples, inOne.samples);
  }
}

// Each track waits for its own decode only, whichever order they are asked for in, and a
// track let go of before it was played leaves the others whole.
TEST_F(LoadSoundTest, EachTrackWaitsForItsOwnDecode) {
  const Bytes tracks[] = {NoisyMusic(2, 9, 6), NoisyMusic(1, 7, 7), NoisyMusic(2, 8, 8)};
  const char* paths[] = {"sfx/title.ogg", "sfx/song1.ogg", "sfx/end.ogg"};
  std::vector<SoundHandle> loaded;
  for (size_t i = 0; i < std::size(tracks); ++i) {
    Put(paths[i], tracks[i]);
    loaded.push_back(LoadSound(paths[i], soundLoops));
    ASSERT_TRUE(loaded.back()) << LoadError();
  }
  // Drops this test's handle while its decode may still be running. The other two are then waited
  // for in the reverse of their loading order.
  loaded[1].reset();
  for (size_t i : {2u, 0u}) {
    SCOPED_TRACE(paths[i]);
    FinishSoundLoad(*loaded[i]);
    EXPECT_EQ(loaded[i]->samples, DecodedWhole(tracks[i]).samples);
  }
  FinishSoundLoads();
}

// Decoders held back while the window opens: loads are checked at their call as ever, a
// track played meanwhile is only marked to be heard (this thread does not decode it), no
// decoder touches it until they are let go, and then it comes whole.
TEST_F(LoadSoundTest, HeldDecodersStartWhenLetGo) {
  const Bytes title = NoisyMusic(2, 9, 9);
  Put("sfx/title.ogg", title);
  Put("sfx/song1.ogg", NotVorbisOgg());
  // Has to come before the loads, or a decoder could start on the track at once.
  HoldDecoders();
  SoundHandle music = LoadSound("sfx/title.ogg", soundLoops);
  ASSERT_TRUE(music) << LoadError();
  // The headers are checked during the call itself, so a bad file is refused even while no decoder
  // runs.
  EXPECT_EQ(LoadSound("sfx/song1.ogg", soundLoops), nullptr);
  EXPECT_EQ(LoadError(), "sfx/song1.ogg: not an Ogg Vorbis file");
  ReadyToPlay(*music);
  ASSERT_FALSE(music->Readable().whole);
  // As long as a decoder would take for the whole track: a held one has written nothing.
  const Sound whole = DecodedWhole(title);
  EXPECT_EQ(music->Readable().frames, 0u);
  LetDecodersGo();
  // The samples may be compared only after this wait, because letting the decoders go merely
  // allows them to start.
  FinishSoundLoad(*music);
  EXPECT_EQ(music->samples, whole.samples);
}

// Waiting for a held track lets the decoders go: nothing waits for a decoder that never
// starts, and every track comes whole.
TEST_F(LoadSoundTest, WaitingForAHeldTrackDecodesIt) {
  const Bytes tracks[] = {NoisyMusic(2, 7, 10), NoisyMusic(1, 8, 11)};
  const char* paths[] = {"sfx/title.ogg", "sfx/song1.ogg"};
  HoldDecoders();
  std::vector<SoundHandle> loaded;
  for (size_t i = 0; i < std::size(tracks); ++i) {
    Put(paths[i], tracks[i]);
    loaded.push_back(LoadSound(paths[i], soundLoops));
    ASSERT_TRUE(loaded.back()) << LoadError();
  }
  // LetDecodersGo is not called in this test, so this wait has to release them itself or it would
  // never return. It asks for the second track, so the release cannot depend on loading order.
  FinishSoundLoad(*loaded[1]);
  EXPECT_EQ(loaded[1]->samples, DecodedWhole(tracks[1]).samples);
  FinishSoundLoads();
  EXPECT_EQ(loaded[0]->samples, DecodedWhole(tracks[0]).samples);
}

TEST_F(LoadSoundTest, FailuresNameTheFileAndTheReason) {
  WavFile deep;
  deep.bits = 24;
  // Six bytes are two whole 24-bit samples, so the bit depth is the only thing wrong with this
  // file.
  deep.chunks = {{"data", Bytes(6, 0)}};
  Put("sfx/hit.wav", WriteWav(deep));
  Put("sfx/won.wav", {'I', 'D', '3', 4, 0, 0, 0, 0});
  Put("sfx/out.wav", {});
  std::filesystem::create_directory("sfx/end.ogg");
  Put("sfx/song1.ogg", NotVorbisOgg());
  // The message for a missing file names the absolute folder searched, which is known only at run
  // time.
  const std::string sfx = (std::filesystem::current_path() / "sfx").string();
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {"sfx/drop.wav",
       "sfx/drop.wav: cannot open: No such file or directory (looked in " + sfx + ")"},
      {"sfx/end.ogg", "sfx/end.ogg: cannot open: Is a directory"},
      {"sfx/hit.wav", "sfx/hit.wav: unsupported WAV format: 24 bits"},
      {"sfx/won.wav", "sfx/won.wav: not a WAV or Ogg Vorbis file"},
      {"sfx/out.wav", "sfx/out.wav: not a WAV or Ogg Vorbis file"},
      {"sfx/song1.ogg", "sfx/song1.ogg: not an Ogg Vorbis file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadSound(c.path, soundOnce), nullptr) << c.path;
    EXPECT_EQ(LoadError(), c.error);
  }
}

TEST_F(LoadSoundTest, FilesThatCannotBeSoundsAreRefusedBeforeTheyAreRead) {
  // Opening a pipe for reading normally waits for a writer, and /dev/zero below never ends, so
  // both must be refused by their file type before any read.
  FifoWithLateWriter fifo("sfx/title.ogg");
  std::filesystem::create_symlink("/dev/zero", "sfx/hit.wav");
  // One byte above 256 MiB, the ceiling for Ogg data. The RIFF file below is one byte above 64
  // MiB, the ceiling for WAV data. The ceiling follows the content, not the name or the soundOnce
  // argument.
  PutSparse("sfx/song1.ogg", "OggS", (int64_t{256} << 20) + 1);
  // This size does not fit in 32 bits; a narrowed length would be reported wrongly or could slip
  // under the ceiling.
  PutSparse("sfx/end.ogg", "OggS", 100'000'000'000);
  PutSparse("sfx/drop.wav", "RIFF", (64 << 20) + 1);
  // Above an effect's ceiling, below a track's: read, and found to be no music.
  PutSparse("sfx/won.wav", "OggS", (64 << 20) + 1);
  struct Case {
    const char* path;
    const char* error;
  } cases[] = {
      {"sfx/title.ogg", "sfx/title.ogg: not a regular file"},
      {"sfx/hit.wav", "sfx/hit.wav: not a regular file"},
      {"sfx/song1.ogg", "sfx/song1.ogg: too large: 268435457 bytes"},
      {"sfx/end.ogg", "sfx/end.ogg: too large: 100000000000 bytes"},
      {"sfx/drop.wav", "sfx/drop.wav: too large: 67108865 bytes"},
      {"sfx/won.wav", "sfx/won.wav: not an Ogg Vorbis file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(LoadSound(c.path, soundOnce), nullptr);
    EXPECT_EQ(LoadError(), c.error);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  }
}

TEST_F(LoadSoundTest, MusicLoadedOnItsOwnThreadHoldsNoMoreMemoryThanItsSamples) {
  Put("sfx/song1.ogg", NoisyMusic(2, 6, 5));
  SoundHandle song = LoadSound("sfx/song1.ogg", soundLoops);
  ASSERT_TRUE(song) << LoadError();
  FinishSoundLoads();
  // Six seconds at 22050 Hz are 132300 frames, or 264600 stereo samples, and the capacity must be
  // exactly that.
  EXPECT_EQ(song->FrameCount(), 6u * 22050u);
  EXPECT_EQ(song->samples.capacity(), song->samples.size());
}

TEST_F(LoadSoundTest, MemoryRunningOutWhileMusicDecodesEndsTheProgramWithOneLine) {
  if (!AddressSpaceCanBeLimited()) GTEST_SKIP() << "the address space cannot be limited here";
  // A track that says it lasts ten minutes of stereo at 48 kHz: room for 115 MB of samples
  // is asked for on the thread that decodes it.
  Put("sfx/song1.ogg", ClaimingLength(NoisyTone(2, 48000, 48000), 48000 * 600));
  // The block runs in a child process, so neither the memory limit nor the exit touches the other
  // tests. Status 3 marks a load refused at its call, which would otherwise pass for the expected
  // status 1. The samples need 28800000 frames of 4 bytes, well over the 64 MiB left, and the
  // pattern's anchors allow only that one line on standard error.
  EXPECT_EXIT(
      {
        LeaveOnlyMemory(64 << 20);
        if (!LoadSound("sfx/song1.ogg", soundLoops)) std::exit(3);
        FinishSoundLoads();
      },
      testing::ExitedWithCode(1), "^quendrel: out of memory while decoding sfx/song1.ogg\n$");
}

}  // namespace
