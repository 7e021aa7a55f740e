// Loading pictures and sounds from files: the parts of the platform both backends share.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

bool Refuse(const std::string& path, const std::string& reason) {
  loadError = path + ": " + reason;
  return false;
}

// Far above any real asset, and refused before any memory is taken for it.
constexpr int64_t largestPictureFile = int64_t{64} << 20;
constexpr int64_t largestWavFile = int64_t{64} << 20;
constexpr int64_t largestOggFile = int64_t{256} << 20;

// The folder a relative asset path was looked for in, for the message about a missing file.
std::string FolderSearched(const std::string& path) {
  std::string folder;
  if (char* here = getcwd(nullptr, 0)) {
    folder = here;
    std::free(here);
  }
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return folder.empty() ? "." : folder;
  if (path.front() == '/') return path.substr(0, slash == 0 ? 1 : slash);
  return (folder.empty() ? std::string(".") : folder) + "/" + path.substr(0, slash);
}

bool RefuseOpen(const std::string& path, int reason) {
  std::string text = std::string("cannot open: ") + std::strerror(reason);
  if (reason == ENOENT) text += " (looked in " + FolderSearched(path) + ")";
  return Refuse(path, text);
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
    fd_ = open(path.c_str(), O_RDONLY | O_BINARY | O_CLOEXEC | openWithoutWaiting);
    if (fd_ < 0) return RefuseOpen(path, errno);
    struct stat info {};
    if (fstat(fd_, &info) != 0) {
      return Refuse(path, std::string("cannot open: ") + std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) return RefuseOpen(path, EISDIR);
    if (!S_ISREG(info.st_mode)) return Refuse(path, "not a regular file");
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

  bool CannotRead() const { return Refuse(path_, std::string("cannot read: ") + std::strerror(errno)); }

  bool TooLarge(int64_t size) const {
    return Refuse(path_, "too large: " + std::to_string(size) + " bytes");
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
struct DecodeWorker {
  void join() {}
};
#else
using DecodeWorker = std::jthread;
#endif

// A music track whose samples a thread of its own is decoding. The thread is joined
// before the rest goes, also when the program ends with decodes still running.
// Memory that runs out on that thread is reported by the main thread, which alone may end
// the program.
struct PendingDecode {
  SoundHandle sound;
  std::vector<uint8_t> bytes;
  OggDecoding decoding;
  std::atomic<bool> outOfMemory = false;
  DecodeWorker worker;
};
std::vector<std::unique_ptr<PendingDecode>> pendingDecodes;

bool StartOgg(const SoundHandle& sound, std::vector<uint8_t>& bytes, std::string& reason) {
  auto pending = std::make_unique<PendingDecode>();
  pending->sound = sound;
  pending->bytes = std::move(bytes);
  OggDecoding& decoding = pending->decoding;
  if (!decoding.Begin(pending->bytes.data(), pending->bytes.size(), reason)) return false;
  sound->rate = decoding.Rate();
  sound->channels = decoding.Channels();
#ifdef DECODE_WHERE_LOADED
  decoding.Finish();
#else
  if (!decoding.Finished()) {
    pendingDecodes.push_back(std::move(pending));
    PendingDecode& handed = *pendingDecodes.back();
    try {
      handed.worker = std::jthread([&handed] {
        try {
          handed.decoding.Finish();
        } catch (const std::bad_alloc&) {
          handed.outOfMemory = true;
        }
      });
      return true;
    } catch (const std::system_error&) {
      // No thread to be had: decode it here.
      decoding.Finish();
      sound->samples = decoding.TakeSamples();
      pendingDecodes.pop_back();
      return true;
    }
  }
#endif
  sound->samples = decoding.TakeSamples();
  return true;
}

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
  AssetFile file;
  if (!file.Open(path)) return nullptr;
  // The kind is told by the first bytes, so that each kind's ceiling is checked before the
  // file is read.
  const std::vector<uint8_t> head = file.Head(4);
  const bool ogg = StartsWith(head, "OggS");
  if (!ogg && !StartsWith(head, "RIFF")) {
    Refuse(path, "not a WAV or Ogg Vorbis file");
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  if (!file.ReadAll(bytes, ogg ? largestOggFile : largestWavFile)) return nullptr;
  auto sound = std::make_shared<Sound>();
  std::string reason;
  const bool decoded = ogg ? StartOgg(sound, bytes, reason)
                           : DecodeWav(bytes.data(), bytes.size(), *sound, reason);
  if (!decoded) {
    Refuse(path, reason);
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

void FinishSoundLoads() {
  for (const auto& pending : pendingDecodes) {
    pending->worker.join();
    if (pending->outOfMemory) StopOutOfMemory("decoding", pending->sound->path);
    pending->sound->samples = pending->decoding.TakeSamples();
  }
  pendingDecodes.clear();
}
