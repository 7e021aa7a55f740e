// Loading pictures and sounds from files: the parts of the platform both backends share.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "backend.h"
#include "picture.h"
#include "platform.h"
#include "sound.h"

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
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

// A music track whose samples a thread of its own is decoding. The thread is joined
// before the rest goes, also when the program ends with decodes still running.
struct PendingDecode {
  SoundHandle sound;
  std::vector<uint8_t> bytes;
  OggDecoding decoding;
  std::jthread worker;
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
  if (!decoding.Finished()) {
    try {
      pending->worker = std::jthread([&decoding] { decoding.Finish(); });
      pendingDecodes.push_back(std::move(pending));
      return true;
    } catch (const std::system_error&) {
      decoding.Finish();  // no thread to be had: decode it here
    }
  }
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

void FinishSoundLoads() {
  for (const auto& pending : pendingDecodes) {
    pending->worker.join();
    pending->sound->samples = pending->decoding.TakeSamples();
  }
  pendingDecodes.clear();
}
