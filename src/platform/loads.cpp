// Loading pictures and sounds from files: the parts of the platform both backends share.
#include <fcntl.h>
#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#endif
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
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

#if defined(_WIN32)
// A path as Windows writes it, with backslashes between the names.
std::string SystemPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Windows' UTF-16 in UTF-8, as every message is written, whatever the code page.
std::string Utf8(const wchar_t* text, DWORD length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
  return out;
}

// The current folder as Windows holds it, however long: asked first how much room it
// needs, then for the name (again, should the folder change between the two).
std::string CurrentFolder() {
  std::wstring folder;
  for (DWORD room = GetCurrentDirectoryW(0, nullptr); room > 0;) {
    folder.resize(room);
    const DWORD length = GetCurrentDirectoryW(room, folder.data());
    if (length < room) return Utf8(folder.data(), length);
    room = length;
  }
  return std::string();
}

// Why a file could not be opened, in the words Windows uses for it everywhere else: the
// system's message for the error that the C library's open met.
std::string CannotOpen(int reason) {
  const DWORD code = _doserrno;
  wchar_t* words = nullptr;
  const DWORD length = code == 0 ? 0
      : FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::string text = length > 0 ? Utf8(words, length) : std::string();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  if (words) LocalFree(words);
  return text.empty() ? std::string("cannot open: ") + std::strerror(reason) : text;
}
#else
std::string SystemPath(std::string path) { return path; }

std::string CurrentFolder() {
  std::string folder;
  if (char* here = getcwd(nullptr, 0)) {
    folder = here;
    std::free(here);
  }
  return folder;
}

std::string CannotOpen(int reason) { return std::string("cannot open: ") + std::strerror(reason); }
#endif

bool FailLoad(const std::string& path, const std::string& reason) {
  loadError = SystemPath(path) + ": " + reason;
  return false;
}

// Far above any real asset, and refused before any memory is taken for it.
constexpr int64_t largestPictureFile = int64_t{64} << 20;
constexpr int64_t largestWavFile = int64_t{64} << 20;
constexpr int64_t largestOggFile = int64_t{256} << 20;

// The folder a relative asset path was looked for in, for the message about a missing file.
std::string FolderSearched(const std::string& path) {
  const std::string folder = CurrentFolder();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return folder.empty() ? "." : folder;
  if (path.front() == '/') return path.substr(0, slash == 0 ? 1 : slash);
  return SystemPath((folder.empty() ? std::string(".") : folder) + "/" + path.substr(0, slash));
}

bool FailOpen(const std::string& path, int reason) {
  std::string text = CannotOpen(reason);
  if (reason == ENOENT) text += " (looked in " + FolderSearched(path) + ")";
  return FailLoad(path, text);
}

// An asset file opened for reading. Opening never waits: a FIFO or a device is refused by
// its kind before a byte is read.
#if defined(O_NONBLOCK)
constexpr int openWithoutWaiting = O_NONBLOCK;
#else
constexpr int openWithoutWaiting = 0;  // a system without FIFOs
#endif

class AssetFile {
 public:
  ~AssetFile() {
    if (fd_ >= 0) close(fd_);
  }

  bool Open(const std::string& path) {
    path_ = path;
#if defined(_WIN32)
    _doserrno = 0;  // what the open below meets, and nothing older (CannotOpen)
#endif
    fd_ = open(path.c_str(), O_RDONLY | O_BINARY | O_CLOEXEC | openWithoutWaiting);
    if (fd_ < 0) return FailOpen(path, errno);
    struct stat info {};
    if (fstat(fd_, &info) != 0) {
      return FailLoad(path, std::string("cannot open: ") + std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) return FailOpen(path, EISDIR);
    if (!S_ISREG(info.st_mode)) return FailLoad(path, "not a regular file");
    size_ = static_cast<int64_t>(info.st_size);
    return true;
  }

  // The first bytes of the file, as many as it has up to `count`; reading starts over after.
  std::vector<uint8_t> Head(size_t count) const {
    std::vector<uint8_t> head(count);
    const ssize_t got = ReadSome(head.data(), count);
    head.resize(got > 0 ? static_cast<size_t>(got) : 0);
    lseek(fd_, 0, SEEK_SET);
    return head;
  }

  // The whole file, when it is no bigger than `largest` bytes.
  bool ReadAll(std::vector<uint8_t>& bytes, int64_t largest) const {
    if (size_ > largest) return TooLarge(size_);
    bytes.resize(static_cast<size_t>(size_));
    size_t have = 0;
    while (have < bytes.size()) {
      const ssize_t got = ReadSome(bytes.data() + have, bytes.size() - have);
      if (got < 0) return CannotRead();
      if (got == 0) break;  // shorter than it was when opened
      have += static_cast<size_t>(got);
    }
    bytes.resize(have);
    // Longer than it was when opened, or a file that tells no size as it is read.
    for (;;) {
      uint8_t more[65536];
      const ssize_t got = ReadSome(more, sizeof more);
      if (got < 0) return CannotRead();
      if (got == 0) return true;
      if (static_cast<int64_t>(bytes.size()) + got > largest) {
        return TooLarge(static_cast<int64_t>(bytes.size()) + got);
      }
      bytes.insert(bytes.end(), more, more + got);
    }
  }

 private:
  ssize_t ReadSome(uint8_t* into, size_t count) const {
    ssize_t got;
    do {
      got = read(fd_, into, count);
    } while (got < 0 && errno == EINTR);
    return got;
  }

  bool CannotRead() const { return FailLoad(path_, std::string("cannot read: ") + std::strerror(errno)); }

  bool TooLarge(int64_t size) const {
    return FailLoad(path_, "too large: " + std::to_string(size) + " bytes");
  }

  std::string path_;
  int fd_ = -1;
  int64_t size_ = 0;
};

bool ReadPicture(const std::string& path, Pixels& pixels) {
  AssetFile file;
  std::vector<uint8_t> bytes;
  if (!file.Open(path) || !file.ReadAll(bytes, largestPictureFile)) return false;
  std::string reason;
  if (!DecodePng(bytes.data(), bytes.size(), pixels, reason)) return FailLoad(path, reason);
  return true;
}

void Mask(Pixels& pixels, int flags) {
  if (flags & imageMasked) MaskPixels(pixels, maskColour.red, maskColour.green, maskColour.blue);
}

// A web page served without cross-origin isolation has no threads: there the music decodes
// on the game's own thread, a few packets at a time between frames (DecodeBetweenFrames), in
// the order the tracks were loaded, and is heard as it decodes. A track whose file the page
// is still fetching (TrackComing) is heard as silence, waiting at its start, until the file
// is there and decodes.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define DECODE_WHERE_LOADED 1

struct SlicedTrack {
  std::weak_ptr<Sound> sound;  // a sound let go of is decoded no further
  std::string path;
  std::vector<uint8_t> bytes;
  OggDecoding decoding, unused;
  std::shared_ptr<ArrivingFrames> arriving;
  bool begun = false;  // its bytes are here and its decoding has begun
  bool complete = false;  // its samples are the sound's
  bool placed = false;    // its decoding writes into the buffer the mixer reads
};
std::vector<std::shared_ptr<SlicedTrack>> slicedTracks;  // in the order they were loaded
std::vector<std::string> comingFiles;

bool Coming(const std::string& path) {
  struct stat info;
  return std::find(comingFiles.begin(), comingFiles.end(), path) != comingFiles.end() &&
         stat(path.c_str(), &info) != 0;
}

// The samples decoded, where the mixer has read them from the start.
void Complete(SlicedTrack& track, Sound& sound) {
  if (track.complete) return;
  track.complete = true;
  track.decoding.Join(track.unused, true);
  sound.samples = track.decoding.TakeSamples();
  track.arriving->End(sound.samples.data(), sound.FrameCount());
}

// The track's bytes checked as StartOgg checks them; a stream that states no length, or is
// too short for it to matter, decodes at once. Gives false with the reason.
bool BeginSliced(SlicedTrack& track, Sound& sound, std::string& reason) {
  OggDecoding& decoding = track.decoding;
  if (!decoding.Begin(track.bytes.data(), track.bytes.size(), reason)) return false;
  sound.rate = decoding.Rate();
  sound.channels = decoding.Channels();
  track.begun = true;
  decoding.TellArriving(track.arriving.get());
  if (decoding.Finished()) Complete(track, sound);
  return true;
}

// The buffer of the track's whole length, taken at its first slice rather than as it loads:
// the window opens sooner. A stream that states no length decodes there in one go.
void PlaceSliced(SlicedTrack& track) {
  track.placed = true;
  if (!track.decoding.Finished() && !track.decoding.PlaceWhole()) track.decoding.Finish();
}

bool StartOgg(const SoundHandle& sound, const std::string& path, std::vector<uint8_t>& bytes,
              std::string& reason) {
  auto track = std::make_shared<SlicedTrack>();
  track->sound = sound;
  track->path = path;
  track->bytes = std::move(bytes);
  track->arriving = std::make_shared<ArrivingFrames>();
  sound->arriving = track->arriving;
  if (!BeginSliced(*track, *sound, reason)) return false;
  if (!track->decoding.Finished()) slicedTracks.push_back(track);
  return true;
}

// A track the page has yet to bring: silent and waiting until it comes.
SoundHandle ComingSound(const std::string& path, int flags) {
  auto sound = std::make_shared<Sound>();
  sound->path = path;
  sound->loops = flags != 0;
  auto track = std::make_shared<SlicedTrack>();
  track->sound = sound;
  track->path = path;
  track->arriving = std::make_shared<ArrivingFrames>();
  sound->arriving = track->arriving;
  slicedTracks.push_back(track);
  return sound;
}

// A track that came is read and begun; one the game cannot use ends the program with the
// line a bad track gives at start-up.
bool BeginArrived(SlicedTrack& track, Sound& sound) {
  struct stat info;
  if (stat(track.path.c_str(), &info) != 0) return false;
  AssetFile file;
  std::string reason;
  if (!file.Open(track.path) || !file.ReadAll(track.bytes, largestOggFile)) StopWithError(LoadError());
  if (!BeginSliced(track, sound, reason)) {
    FailLoad(track.path, reason);
    StopWithError(LoadError());
  }
  return true;
}
#else
// Music decodes on threads of its own, in the order the tracks were loaded, each track in
// two halves decoded side by side, on two threads, or one where only two processors are to
// be had: the track loaded first, which the game plays first, has them to itself. A track
// that is played waits for its own decode only, and decodes there and then a half that no
// thread has begun. Decoders end once nothing is waiting, and the program's end stops those still
// running. Memory that runs out while a track decodes is reported by the game's thread
// when it asks for that track, as only it may end the program.
//
// A track long enough to be split is heard as it decodes: the mixer reads what its halves
// have written (`arriving`), and its samples stay where they were written from the moment
// it is first played. Its samples move into the sound when it is finished here.
struct PendingDecode {
  enum State { waiting, running, decoded };
  std::weak_ptr<Sound> sound;  // a sound let go of before it was played takes no samples
  std::string path;
  std::vector<uint8_t> bytes;
  OggDecoding first, rest;  // the halves; rest is unused where the track is not split
  std::shared_ptr<ArrivingFrames> arriving;  // null where the track is not heard as it decodes
  State state[2] = {waiting, decoded};  // under decodeLock
  bool split = false;  // whether the first half's decoder has split it yet; under decodeLock
  bool outOfMemory = false;  // under decodeLock
  bool heard = false;  // played while it decodes; under decodeLock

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
// While held, tracks that load are checked and wait for their decoders, which start when
// they are let go or when something waits for a track. Under decodeLock.
bool decodersHeld = false;
// Memory ran out while a track that is being heard decoded.
std::atomic<bool> heardOutOfMemory = false;

// Declared last, so destroyed first: at the program's end no decoder starts any more, and
// each is stopped and joined before the rest goes.
// Whether this process is a fork of the one that started the decoders.
#if defined(_WIN32)
bool ForkedSince() { return false; }
#else
const pid_t decodersProcess = getpid();
bool ForkedSince() { return getpid() != decodersProcess; }
#endif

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
    for (std::thread& thread : stopping) {
      if (ForkedSince()) {
        // A process forked from the game has the threads' handles but not the threads: the
        // handles are left as they are.
        new std::thread(std::move(thread));
        continue;
      }
      thread.join();
    }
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

#ifdef __linux__
// Ten steps nicer than the program started: a decoder started by another is no nicer still.
const int decoderNiceness = std::min(getpriority(PRIO_PROCESS, 0) + 10, 19);
#endif

size_t MostDecoders() { return static_cast<size_t>(std::clamp(Processors() - 1, 1, 2)); }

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
  bool outOfMemory = false;
  if (half == 0) {
    bool split = false;
    try {
      split = track.first.SplitInto(track.rest, track.bytes.data(), track.bytes.size());
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    std::lock_guard hold(decodeLock);
    track.split = true;
    decodeDone.notify_all();
    if (split) {
      track.state[1] = PendingDecode::waiting;
      try {
        StartDecoders(1);
      } catch (const std::exception&) {
        // No thread, or no memory for its handle, to be had (std::system_error or
        // std::bad_alloc, which must not leave a decoder's thread): this one decodes the
        // second half next, or the game's does.
      }
    }
  }
  if (!outOfMemory) {
    try {
      track.Half(half).Finish(stop);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  }
  std::lock_guard hold(decodeLock);
  if (outOfMemory) {
    track.outOfMemory = true;
    if (track.heard) heardOutOfMemory = true;
  }
  track.state[half] = PendingDecode::decoded;
  // The mixer reads the track whole from here on, at the length that was decoded.
  if (track.Decoded() && track.arriving && !track.outOfMemory) {
    const ReadableFrames kept = track.first.Kept(track.rest);
    track.arriving->End(kept.samples, kept.frames);
  }
  decodeDone.notify_all();
}

// Decoders give way to the game's own thread and to the window system: on two processors a
// decoder beside them would push a frame's present past its time. A whole track decodes in
// a small fraction of the time it plays for, so the music keeps ahead of the mixer.
void GiveWay() {
#if defined(_WIN32)
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(__linux__)
  // Each thread has its own niceness here; a failure leaves it as it was.
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno == 0 && nice < decoderNiceness) setpriority(PRIO_PROCESS, thread, decoderNiceness);
#endif
}

// A decoder counts as running until it has found nothing left to take, so that a half
// that is waiting always has a decoder that will come to it while one is counted.
void RunDecoder() {
  GiveWay();
  for (;;) {
    DecodeJob job;
    {
      std::lock_guard hold(decodeLock);
      if (!decoders.stop) job = TakeWaiting();
      if (!job.track) {
        --runningDecoders;
        return;
      }
    }
    Decode(*job.track, job.half, &decoders.stop);
  }
}

// As many decoders as there are halves waiting and room for. Under decodeLock.
void StartDecoders(int halves) {
  for (; halves > 0 && !decoders.ending && !decodersHeld && runningDecoders < MostDecoders(); --halves) {
    decoders.threads.emplace_back(RunDecoder);
    ++runningDecoders;
  }
}

bool StartOgg(const SoundHandle& sound, const std::string& path, std::vector<uint8_t>& bytes,
              std::string& reason) {
  auto track = std::make_shared<PendingDecode>();
  track->sound = sound;
  track->path = path;
  track->bytes = std::move(bytes);
  OggDecoding& decoding = track->first;
  if (!decoding.Begin(track->bytes.data(), track->bytes.size(), reason)) return false;
  sound->rate = decoding.Rate();
  sound->channels = decoding.Channels();
  if (decoding.Finished()) {
    sound->samples = decoding.TakeSamples();
    return true;
  }
  if (decoding.WorthSplitting()) {
    track->arriving = std::make_shared<ArrivingFrames>();
    decoding.TellArriving(track->arriving.get());
    sound->arriving = track->arriving;
  }
  std::lock_guard hold(decodeLock);
  pendingDecodes.push_back(track);
  try {
    StartDecoders(1);
  } catch (const std::system_error&) {
    // No thread to be had: the track is decoded when it is first played.
  }
  return true;
}

// Decoders for every half that waits, as far as there is room. Under decodeLock.
void LetGoLocked() {
  if (!decodersHeld) return;
  decodersHeld = false;
  int halves = 0;
  for (const auto& track : pendingDecodes) {
    for (PendingDecode::State state : track->state) halves += state == PendingDecode::waiting;
  }
  StartDecoders(halves);
}

// The track's samples, once both its halves have been decoded, here or on decoders.
void FinishDecode(const std::shared_ptr<PendingDecode>& track) {
  std::unique_lock hold(decodeLock);
  // Whoever waits for a track lets the held decoders go; this thread decodes what they
  // have not begun.
  try {
    LetGoLocked();
  } catch (const std::system_error&) {
  }
  for (int half = 0; half < 2; ++half) {
    // The second half waits to be decoded only once the first half's decoder has split it.
    if (half == 1) decodeDone.wait(hold, [&] { return track->split || track->state[0] == PendingDecode::decoded; });
    if (!Take(*track, half)) continue;
    hold.unlock();
    Decode(*track, half, nullptr);
    hold.lock();
  }
  decodeDone.wait(hold, [&] { return track->Decoded(); });
  const SoundHandle sound = track->sound.lock();
  if (track->outOfMemory) {
    hold.unlock();  // the program's end stops the decoders, which takes the lock
    StopOutOfMemory("decoding", track->path);
  }
  // Samples that are being heard stay where the mixer reads them; others give back the
  // room they do not fill, and the mixer is told where they are now.
  track->first.Join(track->rest, track->heard);
  if (sound) {
    sound->samples = track->first.TakeSamples();
    if (track->arriving && !track->heard) {
      track->arriving->End(sound->samples.data(), sound->FrameCount());
    }
  }
  std::erase(pendingDecodes, track);
}

std::shared_ptr<PendingDecode> PendingFor(const Sound& sound) {
  std::lock_guard hold(decodeLock);
  for (const auto& track : pendingDecodes) {
    if (track->sound.lock().get() == &sound) return track;
  }
  return nullptr;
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

namespace {

ImageHandle ReadWholePicture(const std::string& path, int flags) {
  Pixels pixels;
  if (!ReadPicture(path, pixels)) return nullptr;
  Mask(pixels, flags);
  ImageHandle picture = NewPicture(path, flags);
  picture->frames.emplace_back();
  picture->frames.back().pixels = std::move(pixels);
  return picture;
}

ImageHandle ReadStrip(const std::string& path, int cellWidth, int cellHeight, int firstCell,
                      int cells, int flags) {
  Pixels whole;
  if (!ReadPicture(path, whole)) return nullptr;
  std::vector<Pixels> cut;
  std::string reason;
  if (!CutStrip(whole, cellWidth, cellHeight, firstCell, cells, cut, reason)) {
    FailLoad(path, reason);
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

}  // namespace

ImageHandle LoadPicture(const std::string& path, int flags) {
  NoteLoad(path, flags);
  try {
    return ReadWholePicture(path, flags);
  } catch (const std::bad_alloc&) {
    StopOutOfMemory("loading", path);
  }
}

ImageHandle LoadStrip(const std::string& path, int cellWidth, int cellHeight, int firstCell,
                      int cells, int flags) {
  NoteLoad(path, flags);
  try {
    return ReadStrip(path, cellWidth, cellHeight, firstCell, cells, flags);
  } catch (const std::bad_alloc&) {
    StopOutOfMemory("loading", path);
  }
}

void CentreHandle(const ImageHandle& image) {
  if (!image || image->frames.empty()) return;
  const Pixels& frame = image->frames.front().pixels;
  image->handleX = 0.5f * static_cast<float>(frame.width);
  image->handleY = 0.5f * static_cast<float>(frame.height);
}

std::string LoadError() { return loadError; }

namespace {

bool StartsWith(const std::vector<uint8_t>& bytes, const char* tag) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), tag, 4) == 0;
}

SoundHandle ReadSound(const std::string& path, int flags) {
#ifdef DECODE_WHERE_LOADED
  if (Coming(path)) return ComingSound(path, flags);
#endif
  AssetFile file;
  if (!file.Open(path)) return nullptr;
  // The kind is told by the first bytes, so that each kind's ceiling is checked before the
  // file is read.
  const std::vector<uint8_t> head = file.Head(4);
  const bool ogg = StartsWith(head, "OggS");
  if (!ogg && !StartsWith(head, "RIFF")) {
    FailLoad(path, "not a WAV or Ogg Vorbis file");
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  if (!file.ReadAll(bytes, ogg ? largestOggFile : largestWavFile)) return nullptr;
  auto sound = std::make_shared<Sound>();
  std::string reason;
  const bool decoded = ogg ? StartOgg(sound, path, bytes, reason)
                           : DecodeWav(bytes.data(), bytes.size(), *sound, reason);
  if (!decoded) {
    FailLoad(path, reason);
    return nullptr;
  }
  sound->path = path;
  sound->loops = flags != 0;
  return sound;
}

}  // namespace

SoundHandle LoadSound(const std::string& path, int flags) {
  NoteLoad(path, flags);
  try {
    return ReadSound(path, flags);
  } catch (const std::bad_alloc&) {
    StopOutOfMemory("loading", path);
  }
}

#ifdef DECODE_WHERE_LOADED
void HoldDecoders() {}

void LetDecodersGo() {}

void TrackComing(const std::string& path) { comingFiles.push_back(path); }

void DecodeBetweenFrames(double milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(milliseconds));
  for (size_t i = 0; i < slicedTracks.size() && Clock::now() < until;) {
    const std::shared_ptr<SlicedTrack> track = slicedTracks[i];
    const SoundHandle sound = track->sound.lock();
    bool over = !sound;
    try {
      if (sound && !track->begun && !BeginArrived(*track, *sound)) {
        ++i;
        continue;
      }
      // A few packets at a time, a fraction of a millisecond each.
      if (!over && !track->complete && !track->placed) PlaceSliced(*track);
      over = over || track->complete;
      while (!over && Clock::now() < until) over = track->decoding.DecodeSome(4);
    } catch (const std::bad_alloc&) {
      StopOutOfMemory("decoding", track->path);
    }
    if (!over) return;
    if (sound && track->begun) Complete(*track, *sound);
    slicedTracks.erase(slicedTracks.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// A track whose bytes are here is finished at once; one still coming cannot be waited for.
void FinishSoundLoad(const Sound& sound) {
  for (size_t i = 0; i < slicedTracks.size(); ++i) {
    const std::shared_ptr<SlicedTrack> track = slicedTracks[i];
    if (track->sound.lock().get() != &sound || !track->begun) continue;
    try {
      track->decoding.Finish();
    } catch (const std::bad_alloc&) {
      StopOutOfMemory("decoding", track->path);
    }
    Complete(*track, const_cast<Sound&>(sound));
    slicedTracks.erase(slicedTracks.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void FinishSoundLoads() {
  std::vector<SoundHandle> begun;
  for (const auto& track : slicedTracks) {
    if (track->begun) begun.push_back(track->sound.lock());
  }
  for (const SoundHandle& sound : begun) {
    if (sound) FinishSoundLoad(*sound);
  }
}

void ReadyToPlay(const Sound&) {}

void CheckSoundLoads() {}
#else
void FinishSoundLoad(const Sound& sound) {
  if (std::shared_ptr<PendingDecode> pending = PendingFor(sound)) FinishDecode(pending);
}

// A track is heard as it decodes where a decoder has its first half or will come to it;
// with no decoder at all it is decoded here and now, as FinishSoundLoad does.
void ReadyToPlay(const Sound& sound) {
  std::shared_ptr<PendingDecode> pending = PendingFor(sound);
  if (!pending) return;
  {
    std::lock_guard hold(decodeLock);
    if (pending->arriving && !pending->outOfMemory &&
        (pending->state[0] != PendingDecode::waiting || runningDecoders > 0 || decodersHeld)) {
      pending->heard = true;
      return;
    }
  }
  FinishDecode(pending);
}

void CheckSoundLoads() {
  if (!heardOutOfMemory.load(std::memory_order_relaxed)) return;
  std::string path;
  {
    std::lock_guard hold(decodeLock);
    for (const auto& track : pendingDecodes) {
      if (track->heard && track->outOfMemory) path = track->path;
    }
  }
  // The program's end stops the decoders, which takes the lock.
  StopOutOfMemory("decoding", path);
}

void HoldDecoders() {
  std::lock_guard hold(decodeLock);
  decodersHeld = true;
}

// A track already heard whose decoders cannot start (no thread to be had) is decoded here,
// as a track played with no decoder is.
void LetDecodersGo() {
  {
    std::lock_guard hold(decodeLock);
    if (!decodersHeld) return;
    try {
      LetGoLocked();
    } catch (const std::system_error&) {
    }
    if (runningDecoders > 0) return;
  }
  for (;;) {
    std::shared_ptr<PendingDecode> heard;
    {
      std::lock_guard hold(decodeLock);
      for (const auto& track : pendingDecodes) {
        if (track->heard && track->state[0] == PendingDecode::waiting) heard = track;
      }
      if (!heard) return;
    }
    FinishDecode(heard);
  }
}

void FinishSoundLoads() {
  for (;;) {
    std::shared_ptr<PendingDecode> pending;
    {
      std::lock_guard hold(decodeLock);
          if (pendingDecodes.empty()) break;
      pending = pendingDecodes.front();
    }
    FinishDecode(pending);
  }
}
#endif
