/*
 * Writes the music as Ogg files and the effects as WAV files into one folder. Each song is
 * composed, rendered and encoded on its own thread while the calling thread makes the effects. The
 * threads are joined before their errors are read, and one message is handed back on failure.
 */
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "sfx_effects.h"
#include "sfx_tracks.h"
#include "sfx_writers.h"
#include "sounds.h"

namespace {

struct Music {
  const char* file;
  sfx::Song (*compose)();
  int serial;
};

struct Effect {
  const char* file;
  sfx::Take (*make)();
};

const Music kMusic[] = {
    {"title.ogg", sfx::TitleSong, 0x51554e31},
    {"song1.ogg", sfx::TavernSong, 0x51554e32},
    {"end.ogg", sfx::EndSong, 0x51554e33},
};

const Effect kEffects[] = {
    {"hit.wav", sfx::HitSound},
    {"drop.wav", sfx::DropSound},
    {"won.wav", sfx::WonSound},
    {"out.wav", sfx::OutSound},
};

bool WriteMusic(const Music& music, const std::filesystem::path& dir, std::string& error) {
  // An exception that left a thread's function would end the program, so a mistake in a song's
  // notation is turned into a message here.
  try {
    return sfx::WriteOgg((dir / music.file).string(), sfx::Render(music.compose()), music.serial,
                         error);
  } catch (const std::exception& e) {
    error = std::string("composing ") + music.file + ": " + e.what();
    return false;
  }
}

}  // namespace

bool WriteSounds(const std::string& sfxDir, std::string& error) {
  std::error_code made;
  std::filesystem::create_directories(sfxDir, made);
  if (made) {
    error = "cannot make " + sfxDir + ": " + made.message();
    return false;
  }
  const std::filesystem::path dir(sfxDir);

  // Encoding is most of the generator's time, and each track stands alone.
  std::vector<std::string> errors(std::size(kMusic));
  std::vector<std::thread> encoders;
  for (size_t i = 0; i < std::size(kMusic); ++i) {
    // Each thread writes only to its own string in a list that never grows, so no lock is needed.
    // The index is copied because the loop moves on.
    encoders.emplace_back([&, i] { WriteMusic(kMusic[i], dir, errors[i]); });
  }
  bool written = true;
  for (const Effect& effect : kEffects) {
    if (written && !sfx::WriteWav((dir / effect.file).string(), effect.make(), error))
      written = false;
  }
  for (std::thread& encoder : encoders) encoder.join();
  for (const std::string& failure : errors) {
    // An effect's error, already in place, is kept over those of the music.
    if (written && !failure.empty()) {
      error = failure;
      written = false;
    }
  }
  return written;
}
