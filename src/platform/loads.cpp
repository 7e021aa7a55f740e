// Loading pictures and sounds from files: the parts of the platform both backends share.
#include <fcntl.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "backend.h"
#include "picture.h"
#include "platform.h"
#include "sound.h"

// Windows reads files as text unless told otherwise, and hands no descriptor on to the
// programs it starts unless told to.
#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

namespace {

struct MaskColour {
  uint8_t red = 0, green = 0, blue = 0;
};
MaskColour maskColour;
std::string loadError;
LoadObserver loadObserver = nullptr;

void NoteLoad(const std::string& path, int flags) {
  if (loadObserver) loadObserver(path, flags);
}

bool Refuse(const std::string& path, const std::string& reason) {
  loadError = path + ": " + reason;
  return false;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_BINARY | O_CLOEXEC);
  if (fd < 0) return Refuse(path, std::string("cannot open: ") + std::strerror(errno));
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    int reason = S_ISDIR(info.st_mode) ? EISDIR : errno;
    close(fd);
    return Refuse(path, std::string("cannot open: ") + std::strerror(reason));
  }
  bytes.clear();
  if (S_ISREG(info.st_mode)) bytes.reserve(static_cast<size_t>(info.st_size));
  uint8_t block[65536];
  for (;;) {
    ssize_t got = read(fd, block, sizeof block);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      int reason = errno;
      close(fd);
      return Refuse(path, std::string("cannot read: ") + std::strerror(reason));
    }
    bytes.insert(bytes.end(), block, block + got);
  }
  close(fd);
  return true;
}

bool ReadPicture(const std::string& path, Pixels& pixels) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  std::string reason;
  if (!DecodePng(bytes.data(), bytes.size(), pixels, reason)) return Refuse(path, reason);
  return true;
}

void Mask(Pixels& pixels, int flags) {
  if (flags & imageMasked) MaskPixels(pixels, maskColour.red, maskColour.green, maskColour.blue);
}

// A web page served without cross-origin isolation has no threads: there the music decodes
// where it loads, and no decode is ever pending.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define DECODE_WHERE_LOADED 1

bool StartOgg(const SoundHandle& sound, std::vector<uint8_t>& bytes, std::string& reason) {
  OggDecoding decoding;
  if (!decoding.Begin(bytes.data(), bytes.size(), reason)) return false;
  sound->rate = decoding.Rate();
  sound->channels = decoding.Channels();
  decoding.Finish();
  sound->samples = decoding.TakeSamples();
  return true;
}
#else
// Music decodes on threads of its own, in the order the tracks were loaded, each track in
// two halves decoded side by side, on two threads, or one where only two processors are to
// be had: the track loaded first, which the game plays first, has them to itself. A track
// that is played waits for its own decode only, and decodes there and then a half that no
// thread has begun. A track let go of before it was ever played is forgotten with its
// samples. Decoders end once nothing is waiting, and the program's end stops those still
// running.
struct PendingDecode {
  enum State { waiting, running, decoded };
  std::weak_ptr<Sound> sound;
  std::vector<uint8_t> bytes;
  OggDecoding first, rest;  // the halves; rest is unused where the track is not split
  State state[2] = {waiting, decoded};  // under decodeLock
  bool split = false;  // whether the first half's decoder has split it yet; under decodeLock

  OggDecoding& Half(int half) { return half == 0 ? first : rest; }
  bool Decoded() const { return state[0] == decoded && state[1] == decoded; }
};

struct DecodeJob {
  std::shared_ptr<PendingDecode> track;
  int half = 0;
};

std::mutex decodeLock;
std::condition_variable_any decodeDone;
std::vector<std::shared_ptr<PendingDecode>> pendingDecodes;  // in the order they were loaded
size_t runningDecoders = 0;  // under decodeLock

// Declared last, so destroyed first: at the program's end no decoder starts any more, and
// each is stopped and joined before the rest goes.
struct Decoders {
  std::vector<std::thread> threads;  // under decodeLock
  bool ending = false;               // under decodeLock
  std::atomic<bool> stop = false;

  ~Decoders() {
    std::vector<std::thread> stopping;
    {
      std::lock_guard hold(decodeLock);
      ending = true;
      stopping.swap(threads);
    }
    stop = true;
    for (std::thread& thread : stopping) thread.join();
  }
};
Decoders decoders;

// The processors the game may run on.
int Processors() {
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

size_t MostDecoders() { return static_cast<size_t>(std::clamp(Processors() - 1, 1, 2)); }

// Forgets the tracks that no one holds any more; a half being decoded is let finish by
// its decoder, which holds it till then. Under decodeLock.
void ForgetUnheld() {
  std::erase_if(pendingDecodes, [](const auto& track) { return track->sound.expired(); });
}

// Marks the half as taken when no one has begun it. Under decodeLock.
bool Take(PendingDecode& track, int half) {
  if (track.state[half] != PendingDecode::waiting) return false;
  track.state[half] = PendingDecode::running;
  return true;
}

// The first half that no one decodes yet, now taken; an empty job when there is none.
// Under decodeLock.
DecodeJob TakeWaiting() {
  for (const auto& track : pendingDecodes) {
    for (int half = 0; half < 2; ++half) {
      if (Take(*track, half)) return {track, half};
    }
  }
  return {};
}

void StartDecoders(int halves);

// The first half's decoder splits the track first and hands the second half on.
void Decode(PendingDecode& track, int half, const std::atomic<bool>* stop) {
  if (half == 0) {
    const bool split = track.first.SplitInto(track.rest, track.bytes.data(), track.bytes.size());
    std::lock_guard hold(decodeLock);
    track.split = true;
    decodeDone.notify_all();
    if (split) {
      track.state[1] = PendingDecode::waiting;
      try {
        StartDecoders(1);
      } catch (const std::system_error&) {
        // No thread to be had: this one decodes the second half next, or the game's does.
      }
    }
  }
  track.Half(half).Finish(stop);
  std::lock_guard hold(decodeLock);
  track.state[half] = PendingDecode::decoded;
  decodeDone.notify_all();
}

void RunDecoder() {
  while (!decoders.stop) {
    DecodeJob job;
    {
      std::lock_guard hold(decodeLock);
      job = TakeWaiting();
      if (!job.track) break;
    }
    Decode(*job.track, job.half, &decoders.stop);
  }
  std::lock_guard hold(decodeLock);
  --runningDecoders;
}

// As many decoders as there are halves waiting and room for. Under decodeLock.
void StartDecoders(int halves) {
  for (; halves > 0 && !decoders.ending && runningDecoders < MostDecoders(); --halves) {
    decoders.threads.emplace_back(RunDecoder);
    ++runningDecoders;
  }
}

bool StartOgg(const SoundHandle& sound, std::vector<uint8_t>& bytes, std::string& reason) {
  auto track = std::make_shared<PendingDecode>();
  track->sound = sound;
  track->bytes = std::move(bytes);
  OggDecoding& decoding = track->first;
  if (!decoding.Begin(track->bytes.data(), track->bytes.size(), reason)) return false;
  sound->rate = decoding.Rate();
  sound->channels = decoding.Channels();
  if (decoding.Finished()) {
    sound->samples = decoding.TakeSamples();
    return true;
  }
  std::lock_guard hold(decodeLock);
  ForgetUnheld();
  pendingDecodes.push_back(track);
  try {
    StartDecoders(1);
  } catch (const std::system_error&) {
    // No thread to be had: the track is decoded when it is first played.
  }
  return true;
}

// The track's samples, once both its halves have been decoded, here or on decoders.
void FinishDecode(const std::shared_ptr<PendingDecode>& track) {
  std::unique_lock hold(decodeLock);
  for (int half = 0; half < 2; ++half) {
    // The second half waits to be decoded only once the first half's decoder has split it.
    if (half == 1) decodeDone.wait(hold, [&] { return track->split || track->state[0] == PendingDecode::decoded; });
    if (!Take(*track, half)) continue;
    hold.unlock();
    Decode(*track, half, nullptr);
    hold.lock();
  }
  decodeDone.wait(hold, [&] { return track->Decoded(); });
  track->first.Join(track->rest);
  if (SoundHandle sound = track->sound.lock()) sound->samples = track->first.TakeSamples();
  std::erase(pendingDecodes, track);
}

#endif

ImageHandle NewPicture(const std::string& path, int flags) {
  auto picture = std::make_shared<Picture>();
  picture->path = path;
  picture->flags = flags;
  return picture;
}

}  // namespace

void SetMaskColour(int red, int green, int blue) {
  maskColour = {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
}

void ResetMaskColour() { maskColour = {}; }

void ObserveLoads(LoadObserver observer) { loadObserver = observer; }

ImageHandle LoadPicture(const std::string& path, int flags) {
  NoteLoad(path, flags);
  Pixels pixels;
  if (!ReadPicture(path, pixels)) return nullptr;
  Mask(pixels, flags);
  ImageHandle picture = NewPicture(path, flags);
  picture->frames.emplace_back();
  picture->frames.back().pixels = std::move(pixels);
  return picture;
}

ImageHandle LoadStrip(const std::string& path, int cellWidth, int cellHeight, int firstCell,
                      int cells, int flags) {
  NoteLoad(path, flags);
  Pixels whole;
  if (!ReadPicture(path, whole)) return nullptr;
  std::vector<Pixels> cut;
  std::string reason;
  if (!CutStrip(whole, cellWidth, cellHeight, firstCell, cells, cut, reason)) {
    Refuse(path, reason);
    return nullptr;
  }
  ImageHandle picture = NewPicture(path, flags);
  picture->frames.resize(cut.size());
  for (size_t i = 0; i < cut.size(); ++i) {
    Mask(cut[i], flags);
    picture->frames[i].pixels = std::move(cut[i]);
  }
  return picture;
}

void CentreHandle(const ImageHandle& image) {
  if (!image || image->frames.empty()) return;
  const Pixels& frame = image->frames.front().pixels;
  image->handleX = 0.5f * static_cast<float>(frame.width);
  image->handleY = 0.5f * static_cast<float>(frame.height);
}

std::string LoadError() { return loadError; }

SoundHandle LoadSound(const std::string& path, int flags) {
  NoteLoad(path, flags);
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return nullptr;
  auto sound = std::make_shared<Sound>();
  std::string reason;
  auto startsWith = [&](const char* tag) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), tag, 4) == 0;
  };
  bool decoded = false;
  if (startsWith("OggS")) {
    decoded = StartOgg(sound, bytes, reason);
  } else if (startsWith("RIFF")) {
    decoded = DecodeWav(bytes.data(), bytes.size(), *sound, reason);
  } else {
    reason = "not a WAV or Ogg Vorbis file";
  }
  if (!decoded) {
    Refuse(path, reason);
    return nullptr;
  }
  sound->path = path;
  sound->loops = flags != 0;
  return sound;
}

#ifdef DECODE_WHERE_LOADED
void FinishSoundLoad(const Sound&) {}

void FinishSoundLoads() {}
#else
void FinishSoundLoad(const Sound& sound) {
  std::shared_ptr<PendingDecode> pending;
  {
    std::lock_guard hold(decodeLock);
    ForgetUnheld();
    for (const auto& track : pendingDecodes) {
      if (track->sound.lock().get() == &sound) pending = track;
    }
  }
  if (pending) FinishDecode(pending);
}

void FinishSoundLoads() {
  for (;;) {
    std::shared_ptr<PendingDecode> pending;
    {
      std::lock_guard hold(decodeLock);
      ForgetUnheld();
      if (pendingDecodes.empty()) break;
      pending = pendingDecodes.front();
    }
    FinishDecode(pending);
  }
}
#endif
