// WAV and Ogg Vorbis decoding into 16-bit samples held whole in memory.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>

#include "checked_allocations.h"
#include "sound.h"

namespace {

// Ten minutes at 48 kHz: more than any track, little enough that a lying header cannot
// take the machine's memory.
constexpr size_t maxSoundFrames = 48000u * 600u;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool CannotDecode(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

struct WavFormat {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
};

constexpr uint16_t wavPcm = 1, wavFloat = 3, wavExtensible = 0xfffe;

bool Supported(const WavFormat& f, std::string& error) {
  const std::string unsupported = "unsupported WAV format: ";
  if (f.tag == wavFloat) return CannotDecode(error, unsupported + std::to_string(f.bits) + "-bit float");
  if (f.tag == wavExtensible) return CannotDecode(error, unsupported + "extensible");
  if (f.tag != wavPcm) {
    return CannotDecode(error, unsupported + "compressed (format " + std::to_string(f.tag) + ")");
  }
  if (f.bits != 8 && f.bits != 16) {
    return CannotDecode(error, unsupported + std::to_string(f.bits) + " bits");
  }
  if (f.channels != 1 && f.channels != 2) {
    return CannotDecode(error, unsupported + std::to_string(f.channels) + " channels");
  }
  if (f.rate == 0 || f.rate > INT_MAX) {
    return CannotDecode(error, unsupported + "rate " + std::to_string(f.rate) + " Hz");
  }
  return true;
}

// Ogg pages read straight from the file's bytes in memory.
struct OggSource {
  const uint8_t* data;
  size_t size;
  size_t offset;
};

size_t ReadOgg(void* into, size_t size, size_t count, void* source) {
  auto* s = static_cast<OggSource*>(source);
  if (size == 0) return 0;
  size_t items = std::min(count, (s->size - s->offset) / size);
  if (items == 0) return 0;
  std::memcpy(into, s->data + s->offset, items * size);
  s->offset += items * size;
  return items;
}

int SeekOgg(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<OggSource*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->offset)
                     : static_cast<ogg_int64_t>(s->size);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  if (offset < -base || offset > static_cast<ogg_int64_t>(s->size) - base) return -1;
  s->offset = static_cast<size_t>(base + offset);
  return 0;
}

long TellOgg(void* source) { return static_cast<long>(static_cast<OggSource*>(source)->offset); }

int CloseOgg(void*) { return 0; }

// Whether the first packet of the stream is a Vorbis identification header.
bool StartsAsVorbis(const uint8_t* data, size_t size) {
  constexpr size_t largestPage = 65307;
  const size_t head = std::min(size, largestPage);
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(head));
  bool vorbis = false;
  if (buffer && head > 0) {
    std::memcpy(buffer, data, head);
    ogg_sync_wrote(&sync, static_cast<long>(head));
    ogg_page page;
    if (ogg_sync_pageout(&sync, &page) == 1) {
      ogg_stream_state stream;
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      ogg_packet packet;
      if (ogg_stream_pagein(&stream, &page) == 0 && ogg_stream_packetout(&stream, &packet) == 1) {
        vorbis = vorbis_synthesis_idheader(&packet) == 1;
      }
      ogg_stream_clear(&stream);
    }
  }
  ogg_sync_clear(&sync);
  return vorbis;
}

std::string OpenFailure(int code, const uint8_t* data, size_t size) {
  switch (code) {
    case OV_ENOTVORBIS:
      // vorbisfile says the same of a stream whose headers are cut short.
      return StartsAsVorbis(data, size) ? "incomplete Vorbis headers" : "not an Ogg Vorbis file";
    case OV_EBADHEADER: return "bad Vorbis header";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EREAD: return "truncated";
    default: return "corrupt Ogg Vorbis file";
  }
}

// Every link of the stream must agree with the first: the mixer knows one layout a sound.
bool CheckLinks(OggVorbis_File& file, int& channels, int& rate, std::string& error) {
  const long links = ov_streams(&file);
  for (long link = 0; link < links; ++link) {
    const vorbis_info* info = ov_info(&file, static_cast<int>(link));
    if (!info) return CannotDecode(error, "corrupt Ogg Vorbis file");
    if (info->channels != 1 && info->channels != 2) {
      return CannotDecode(error,
                    "unsupported Ogg Vorbis: " + std::to_string(info->channels) + " channels");
    }
    if (info->rate < 1 || info->rate > INT_MAX) {
      return CannotDecode(error, "unsupported Ogg Vorbis: rate " + std::to_string(info->rate) + " Hz");
    }
    if (link == 0) {
      channels = info->channels;
      rate = static_cast<int>(info->rate);
    } else if (info->channels != channels || info->rate != rate) {
      return CannotDecode(error, "unsupported Ogg Vorbis: links of different layouts");
    }
  }
  return true;
}

}  // namespace

bool DecodeWav(const uint8_t* data, size_t size, Sound& out, std::string& error) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    return CannotDecode(error, "not a WAV file");
  }
  size_t at = 12;
  if (size - at < 8) return CannotDecode(error, "truncated");
  if (std::memcmp(data + at, "fmt ", 4) != 0) return CannotDecode(error, "no fmt chunk first");
  const uint32_t formatLength = Le32(data + at + 4);
  if (formatLength < 16) return CannotDecode(error, "bad fmt chunk");
  if (formatLength > size - at - 8) return CannotDecode(error, "truncated");
  const uint8_t* f = data + at + 8;
  WavFormat format{Le16(f), Le16(f + 2), Le32(f + 4), Le16(f + 14)};
  if (!Supported(format, error)) return false;

  // A chunk of odd length is followed by one pad byte, as RIFF lays chunks out on even offsets.
  auto skip = [&](uint32_t length) {
    at += 8 + static_cast<size_t>(length);
    if ((length & 1) && at < size) ++at;
  };
  skip(formatLength);
  for (;;) {
    if (size - at < 8) return CannotDecode(error, "no data chunk");
    const uint32_t length = Le32(data + at + 4);
    if (length > size - at - 8) return CannotDecode(error, "truncated");
    if (std::memcmp(data + at, "data", 4) == 0) break;
    skip(length);
  }
  const uint8_t* bytes = data + at + 8;
  const size_t bytesPerSample = format.bits / 8u;
  const size_t frames = Le32(data + at + 4) / (bytesPerSample * format.channels);
  std::vector<int16_t> samples(frames * format.channels);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = format.bits == 8 ? static_cast<int16_t>((bytes[i] - 128) * 256)
                                  : static_cast<int16_t>(Le16(bytes + 2 * i));
  }
  out.rate = static_cast<int>(format.rate);
  out.channels = format.channels;
  out.samples = std::move(samples);
  return true;
}

bool DecodeOgg(const uint8_t* data, size_t size, Sound& out, std::string& error) {
  OggDecoding decoding;
  if (!decoding.Begin(data, size, error)) return false;
  decoding.Finish();
  out.rate = decoding.Rate();
  out.channels = decoding.Channels();
  out.samples = decoding.TakeSamples();
  return true;
}

void ArrivingFrames::Place(const int16_t* samples, size_t middle) {
  middle_ = middle;
  samples_.store(samples, std::memory_order_release);
}

void ArrivingFrames::Written(int half, size_t frames) {
  written_[half].store(frames, std::memory_order_release);
}

void ArrivingFrames::End(const int16_t* samples, size_t frames) {
  endSamples_ = samples;
  endFrames_ = frames;
  ended_.store(true, std::memory_order_release);
}

// The second half's frames follow on only once the first half has filled its room: a first
// half that ends short (damage, a stop) ends the track there, and nothing after it is read.
ReadableFrames ArrivingFrames::Readable() const {
  if (ended_.load(std::memory_order_acquire)) return {endSamples_, endFrames_, true};
  const int16_t* samples = samples_.load(std::memory_order_acquire);
  if (!samples) return {nullptr, 0, false};
  const size_t first = written_[0].load(std::memory_order_acquire);
  if (first < middle_) return {samples, first, false};
  return {samples, middle_ + written_[1].load(std::memory_order_acquire), false};
}

struct OggDecoding::Stream {
  OggSource source{};
  OggVorbis_File file{};
  bool opened = false;
  ogg_int64_t start = 0;      // the stream's first sample position
  size_t total = 0;           // the frames it says it holds, 0 when it does not say
  int pagesFetched = 0;
  size_t beforeLastPage = 0;  // samples decoded when the most recent page was fetched

  ~Stream() {
    if (opened) ov_clear(&file);
  }

  // A call into vorbisfile on this stream. Where memory runs out inside it the stream is
  // left as it stands, never used or cleared again, and the failure comes out as bad_alloc.
  template <typename Call>
  auto Vorbis(Call call) -> decltype(call()) {
    try {
      return WithCheckedAllocations(call);
    } catch (const std::bad_alloc&) {
      opened = false;
      throw;
    }
  }
};

OggDecoding::OggDecoding() = default;
OggDecoding::~OggDecoding() = default;

bool OggDecoding::Begin(const uint8_t* data, size_t size, std::string& error) {
  stream_ = std::make_unique<Stream>();
  Stream& s = *stream_;
  s.source = OggSource{data, size, 0};
  const ov_callbacks callbacks{ReadOgg, SeekOgg, CloseOgg, TellOgg};
  const int opened =
      s.Vorbis([&] { return ov_open_callbacks(&s.source, &s.file, nullptr, 0, callbacks); });
  if (opened < 0) return CannotDecode(error, OpenFailure(opened, data, size));
  s.opened = true;
  if (!CheckLinks(s.file, channels_, rate_, error)) return false;
  const ogg_int64_t total = ov_pcm_total(&s.file, -1);
  if (total > static_cast<ogg_int64_t>(maxSoundFrames)) return CannotDecode(error, "too long");
  s.total = total > 0 ? static_cast<size_t>(total) : 0;
  s.start = ov_pcm_tell(&s.file);

  // A damaged first page of sound is dropped without a hole; the position then jumps at
  // the end of the page after it, and everything decoded so far came from the wrong place.
  // That page has been checked whole once the next one is fetched.
  constexpr int checkedPages = 2;
  while (!finished_ && s.pagesFetched < checkedPages) {
    switch (DecodeStep()) {
      case Step::decoded: break;
      case Step::hole:
        if (samples_.empty()) return CannotDecode(error, "corrupt Ogg Vorbis data");
        finished_ = true;
        break;
      case Step::jumped: return CannotDecode(error, "corrupt Ogg Vorbis data");
      case Step::tooLong: return CannotDecode(error, "too long");
    }
  }
  if (samples_.empty()) return CannotDecode(error, "no audio data");
  if (finished_) {
    samples_.shrink_to_fit();
    stream_.reset();
  }
  return true;
}

// The halves of a split track are decoded straight into one buffer that holds the stated
// length: they take no more memory together than the track in one piece, and are never
// copied. Each half stops at the end of its room, so a split track holds no more than the
// length it states.
bool OggDecoding::SplitInto(OggDecoding& rest, const uint8_t* data, size_t size) {
  if (finished_ || !stream_ || rest.stream_ || place_) return false;
  Stream& s = *stream_;
  if (!WorthSplitting()) return false;
  const ogg_int64_t total = ov_pcm_total(&s.file, -1);
  const size_t channels = static_cast<size_t>(channels_);
  const size_t have = samples_.size() / channels;
  const size_t half = have + (static_cast<size_t>(total) - have) / 2;

  auto second = std::make_unique<Stream>();
  second->source = OggSource{data, size, 0};
  const ov_callbacks callbacks{ReadOgg, SeekOgg, CloseOgg, TellOgg};
  Stream& r = *second;
  if (r.Vorbis([&] { return ov_open_callbacks(&r.source, &r.file, nullptr, 0, callbacks); }) < 0) return false;
  r.opened = true;
  const ogg_int64_t from = s.start + static_cast<ogg_int64_t>(half);
  if (r.Vorbis([&] { return ov_pcm_seek(&r.file, from); }) != 0 || ov_pcm_tell(&r.file) != from) return false;
  second->start = from;

  whole_.assign(static_cast<size_t>(total) * channels, 0);
  std::copy(samples_.begin(), samples_.end(), whole_.begin());
  place_ = whole_.data();
  room_ = half * channels;
  placed_ = samples_.size();
  samples_ = {};
  rest.stream_ = std::move(second);
  rest.channels_ = channels_;
  rest.rate_ = rate_;
  rest.place_ = whole_.data() + room_;
  rest.room_ = whole_.size() - room_;
  rest.placed_ = 0;
  rest.arriving_ = arriving_;
  rest.half_ = 1;
  half_ = 0;
  if (arriving_) {
    arriving_->Place(whole_.data(), half);
    TellWritten();
  }
  return true;
}

bool OggDecoding::WorthSplitting() const {
  if (finished_ || !stream_ || place_ || channels_ <= 0) return false;
  const ogg_int64_t total = ov_pcm_total(&stream_->file, -1);
  const size_t have = samples_.size() / static_cast<size_t>(channels_);
  constexpr size_t leastWorthSplitting = 65536;  // frames
  return total > 0 && static_cast<size_t>(total) <= maxSoundFrames &&
         static_cast<size_t>(total) >= have + 2 * leastWorthSplitting;
}

bool OggDecoding::PlaceWhole() {
  if (finished_ || !stream_ || place_ || channels_ <= 0) return false;
  const ogg_int64_t total = ov_pcm_total(&stream_->file, -1);
  const size_t channels = static_cast<size_t>(channels_);
  if (total <= 0 || static_cast<size_t>(total) > maxSoundFrames ||
      samples_.size() > static_cast<size_t>(total) * channels)
    return false;
  whole_.assign(static_cast<size_t>(total) * channels, 0);
  std::copy(samples_.begin(), samples_.end(), whole_.begin());
  place_ = whole_.data();
  room_ = whole_.size();
  placed_ = samples_.size();
  samples_ = {};
  half_ = 0;
  if (arriving_) {
    arriving_->Place(whole_.data(), static_cast<size_t>(total));
    TellWritten();
  }
  return true;
}

// What a half has decoded before the page it decodes now is there for good: damage found
// later drops no more than that page's samples.
void OggDecoding::TellWritten() {
  if (!arriving_ || !place_) return;
  const size_t lasting = finished_ || !stream_ ? placed_ : std::min(placed_, stream_->beforeLastPage);
  arriving_->Written(half_, lasting / static_cast<size_t>(channels_));
}

ReadableFrames OggDecoding::Kept(const OggDecoding& rest) const {
  const size_t channels = static_cast<size_t>(std::max(1, channels_));
  if (!place_) return {samples_.data(), samples_.size() / channels, true};
  return {whole_.data(), (reachedStop_ ? room_ + rest.placed_ : placed_) / channels, true};
}

void OggDecoding::Join(OggDecoding& rest, bool inPlace) {
  if (!place_) return;
  whole_.resize(reachedStop_ ? room_ + rest.placed_ : placed_);
  // Damage that ended a half early leaves the track shorter than it says.
  if (!inPlace) whole_.shrink_to_fit();
  samples_ = std::move(whole_);
  whole_ = {};
  place_ = rest.place_ = nullptr;
  reachedStop_ = false;
}

size_t OggDecoding::Held() const { return place_ ? placed_ : samples_.size(); }

void OggDecoding::Keep(size_t samples) {
  if (place_) {
    placed_ = std::min(placed_, samples);
  } else {
    samples_.resize(std::min(samples_.size(), samples));
  }
}

// Damage this far in keeps what came before it; so does a stream longer than it says.
// The samples are given room for the whole length the stream states once, here, so that
// a track holds no more memory than its samples take.
void OggDecoding::Finish(const std::atomic<bool>* stop) {
  while (!DecodeSome(std::numeric_limits<int>::max(), stop)) {
  }
}

bool OggDecoding::DecodeSome(int packets, const std::atomic<bool>* stop) {
  if (!stream_) return true;
  if (!finished_ && !place_) samples_.reserve(stream_->total * static_cast<size_t>(channels_));
  bool stopped = false;
  for (int i = 0; i < packets && !finished_; ++i) {
    // A half that has filled its room is whole, even where a stop is asked for just then.
    if (place_ && placed_ == room_) {
      reachedStop_ = true;
      finished_ = true;
      break;
    }
    if (stop && stop->load(std::memory_order_relaxed)) {
      stopped = true;
      break;
    }
    switch (DecodeStep()) {
      case Step::decoded: TellWritten(); break;
      case Step::hole: finished_ = true; break;
      case Step::jumped:
        Keep(stream_->beforeLastPage);
        finished_ = true;
        break;
      case Step::tooLong:
        Keep(maxSoundFrames * static_cast<size_t>(channels_));
        finished_ = true;
        break;
    }
  }
  if (!finished_ && !stopped) return false;
  // A stream that ends short of its stated length, or never stated one.
  if (!place_) samples_.shrink_to_fit();
  stream_.reset();
  TellWritten();
  return true;
}

// Reads one packet's worth of samples and puts them after those held: at the end of
// samples_, or straight into their place in a split track's buffer.
OggDecoding::Step OggDecoding::DecodeStep() {
  Stream& s = *stream_;
  constexpr size_t blockSamples = 4096;
  int16_t block[blockSamples];
  const size_t had = Held();
  const size_t room = place_ ? std::min(blockSamples, room_ - placed_) : blockSamples;
  int16_t* at = place_ ? place_ + had : block;
  const ogg_int64_t pageEnd = ov_raw_tell(&s.file);
  int link = 0;
  const long got = s.Vorbis([&] {
    return ov_read(&s.file, reinterpret_cast<char*>(at), static_cast<int>(room * sizeof(int16_t)),
                   std::endian::native == std::endian::big ? 1 : 0, 2, 1, &link);
  });
  const size_t now = had + (got > 0 ? static_cast<size_t>(got) / sizeof(int16_t) : 0);
  if (place_) {
    placed_ = now;
  } else if (got > 0) {
    samples_.insert(samples_.end(), block, block + static_cast<size_t>(got) / sizeof(int16_t));
  }
  if (ov_raw_tell(&s.file) != pageEnd) {
    ++s.pagesFetched;
    s.beforeLastPage = had;
  }
  if (got == 0) {
    finished_ = true;
    return Step::decoded;
  }
  if (got < 0) return Step::hole;
  const auto frames = static_cast<ogg_int64_t>(now / static_cast<size_t>(channels_));
  if (ov_pcm_tell(&s.file) != s.start + frames) return Step::jumped;
  if (now > maxSoundFrames * static_cast<size_t>(channels_)) return Step::tooLong;
  return Step::decoded;
}
