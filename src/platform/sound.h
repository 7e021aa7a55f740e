// Decoded sounds: WAV and Ogg Vorbis, held whole in memory as 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct Sound {
  std::string path;  // as the game passed it
  bool loops = false;
  int rate = 0;      // frames a second
  int channels = 0;  // 1 or 2
  std::vector<int16_t> samples;  // interleaved, channels per frame

  size_t FrameCount() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
  // Length in milliseconds, rounded up so a sound never reports done early.
  int64_t LengthMs() const {
    return rate ? (static_cast<int64_t>(FrameCount()) * 1000 + rate - 1) / rate : 0;
  }
};

// RIFF/WAVE with "fmt " first: PCM (tag 1), 8 or 16 bits, 1 or 2 channels, chunks skipped by
// their lengths up to "data". 8-bit samples become 16-bit. On failure gives false and a
// reason ("not a WAV file", "unsupported WAV format: 24 bits", "truncated", ...).
bool DecodeWav(const uint8_t* data, size_t size, Sound& out, std::string& error);

// Ogg Vorbis of one or two channels through vorbisfile, decoded in full.
bool DecodeOgg(const uint8_t* data, size_t size, Sound& out, std::string& error);

// An Ogg Vorbis stream decoded in two steps. Begin checks all that can refuse the file with
// a reason: its headers, its layout, its first pages of sound. Finish decodes the rest and
// may run on another thread; damage it meets keeps what came before it, and so does a stop
// asked for on the way (the end of the program). The bytes must stay in place until Finish
// has returned.
class OggDecoding {
 public:
  OggDecoding();
  ~OggDecoding();
  OggDecoding(const OggDecoding&) = delete;
  OggDecoding& operator=(const OggDecoding&) = delete;

  bool Begin(const uint8_t* data, size_t size, std::string& error);
  // After Begin, for a stream that states its length and is long enough to be worth it:
  // what is left is split in two at its middle. This decoding then ends there and `rest`
  // (a fresh decoding) holds the second half; each is finished on its own, on any thread,
  // and Join puts them together. False, with nothing changed, where the stream is not split.
  bool SplitInto(OggDecoding& rest, const uint8_t* data, size_t size);
  void Finish(const std::atomic<bool>* stop = nullptr);
  // After both have finished: the samples of `rest` follow these, unless this decoding
  // ended short of the middle (damage, a stop), in which case nothing after that is kept,
  // just as when the stream is decoded in one.
  void Join(OggDecoding& rest);
  bool Finished() const { return finished_; }

  int Rate() const { return rate_; }
  int Channels() const { return channels_; }
  std::vector<int16_t> TakeSamples() { return std::move(samples_); }

 private:
  enum class Step { decoded, hole, jumped, tooLong };
  Step DecodeStep();
  size_t Held() const;        // samples decoded so far
  void Keep(size_t samples);  // drops those past the first `samples`

  struct Stream;
  std::unique_ptr<Stream> stream_;
  bool finished_ = false;
  bool reachedStop_ = false;  // ended where a split put the end of this half
  // A split track's buffer (held by its first half), where this half's samples go (null:
  // samples_), the samples that fit there and those it holds.
  std::vector<int16_t> whole_;
  int16_t* place_ = nullptr;
  size_t room_ = 0, placed_ = 0;
  int rate_ = 0;
  int channels_ = 0;
  std::vector<int16_t> samples_;
};

// Music is decoded on threads of its own while the loads go on and after them. This waits
// until the sound holds all its samples; a backend calls it before the sound is played, and
// nothing reads a sound's samples before that.
void FinishSoundLoad(const Sound& sound);
// The same for every sound loaded so far.
void FinishSoundLoads();
