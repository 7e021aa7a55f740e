// Decoded sounds: WAV and Ogg Vorbis, held whole in memory as 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

// The frames of a sound that may be read now: all of a whole sound; of music still being
// decoded, those decoded so far from its start, without a gap (`whole` false).
struct ReadableFrames {
  const int16_t* samples = nullptr;  // interleaved, the sound's channels a frame
  size_t frames = 0;
  bool whole = true;
};

// Music that is heard while its decoders still write it. Its samples go into one buffer of
// the length the stream states, which never moves; each of the two halves of the decode
// tells how many frames it has written for good (release), and the mixer reads (acquire)
// only the frames that follow on from the start. Once the decode is over the length is
// what was decoded, and the sound is whole.
class ArrivingFrames {
 public:
  // Where the samples go and the frame at which the second half begins. Once, before any
  // frame is told of.
  void Place(const int16_t* samples, size_t middle);
  // The frames from the start of its half (0 or 1) that a half has written for good.
  void Written(int half, size_t frames);
  // The decode is over: the sound's samples and their length in frames from now on.
  void End(const int16_t* samples, size_t frames);
  ReadableFrames Readable() const;

 private:
  std::atomic<const int16_t*> samples_{nullptr};
  size_t middle_ = 0;  // set before samples_
  std::atomic<size_t> written_[2] = {0, 0};
  std::atomic<bool> ended_{false};
  const int16_t* endSamples_ = nullptr;  // set before ended_
  size_t endFrames_ = 0;
};

struct Sound {
  std::string path;  // as the game passed it
  bool loops = false;
  int rate = 0;      // frames a second
  int channels = 0;  // 1 or 2
  std::vector<int16_t> samples;  // interleaved, channels per frame
  // Music long enough to be decoded in halves: the mixer reads it through this, which is
  // set before the sound is handed out and never changed after. Its `samples` are in place
  // once FinishSoundLoad has returned.
  std::shared_ptr<ArrivingFrames> arriving;

  // What the mixer may read of it now.
  ReadableFrames Readable() const {
    if (arriving) return arriving->Readable();
    return {samples.data(), FrameCount(), true};
  }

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
  // After Begin: whether SplitInto would find the stream long enough to split.
  bool WorthSplitting() const;
  // Before SplitInto: the halves tell `arriving` of the frames they have written for good,
  // once they write into the track's buffer.
  void TellArriving(ArrivingFrames* arriving) { arriving_ = arriving; }
  void Finish(const std::atomic<bool>* stop = nullptr);
  // Finish a few packets at a time: decodes at most PACKETS of them and gives true once the
  // decoding is over, as Finish leaves it.
  bool DecodeSome(int packets, const std::atomic<bool>* stop = nullptr);
  // After Begin, for a stream that states its length, in place of SplitInto: the rest is
  // decoded straight into one buffer of that length, which never moves, and `arriving` (as
  // TellArriving gave it) is told of the frames written, as the first half of a split track
  // tells it. False, with nothing changed, where the stream states no length. Join with an
  // unused decoding then gives the samples.
  bool PlaceWhole();
  // After both have finished: the samples of `rest` follow these, unless this decoding
  // ended short of the middle (damage, a stop), in which case nothing after that is kept,
  // just as when the stream is decoded in one. Room the samples do not fill is given back,
  // unless they must stay where they are (they are being heard).
  void Join(OggDecoding& rest, bool inPlace = false);
  // After both have finished, before Join: the samples Join keeps, where they are now.
  ReadableFrames Kept(const OggDecoding& rest) const;
  bool Finished() const { return finished_; }

  int Rate() const { return rate_; }
  int Channels() const { return channels_; }
  std::vector<int16_t> TakeSamples() { return std::move(samples_); }

 private:
  enum class Step { decoded, hole, jumped, tooLong };
  Step DecodeStep();
  void TellWritten();         // the frames written into place for good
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
  ArrivingFrames* arriving_ = nullptr;
  int half_ = 0;  // of a split track: 0 the first, 1 the second
  int rate_ = 0;
  int channels_ = 0;
  std::vector<int16_t> samples_;
};

// Music is decoded on threads of its own while the loads go on and after them. This waits
// until the sound holds all its samples in `samples`.
void FinishSoundLoad(const Sound& sound);
// The same for every sound loaded so far.
void FinishSoundLoads();
// Music decoders that would slow something the player waits for (the window opening) are
// held back: tracks loaded meanwhile are checked as ever, and their decoders start when
// LetDecodersGo is called or when anything waits for one of the tracks. A track played
// meanwhile is heard once its decoders have started.
void HoldDecoders();
void LetDecodersGo();
// A backend that mixes calls this before the sound is played: music that is read through
// `arriving` is heard as it is decoded, and this returns at once; any other sound is
// finished first as FinishSoundLoad finishes it.
void ReadyToPlay(const Sound& sound);
// In a web page, where there are no threads: music decodes on the game's thread between
// frames, for at most MILLISECONDS each time; and a track the page is still fetching (named
// by TrackComing before the game loads it) loads as silence and decodes once its file is
// there.
void DecodeBetweenFrames(double milliseconds);
void TrackComing(const std::string& path);
// Memory that ran out while music that is already heard was decoding ends the program
// (with the one line of StopOutOfMemory); the game's thread calls this now and then.
void CheckSoundLoads();
