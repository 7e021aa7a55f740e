// Decoding the game's own pictures and sounds: one of each kind, and the whole set that
// start-up loads (the three music tracks on threads of their own, as the game does).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture.h"
#include "platform.h"
#include "sound.h"

// Times decoding at two levels. The single-file benches read their file once, ahead of the timed
// loop, and decode the same bytes from memory at each iteration, into a new object so that nothing
// carries over. The start-up bench goes through the platform's loaders instead, and waits for the
// sounds before it checks any handle. The paths are relative, so the working directory must hold
// gfx and sfx.
void StopWithError(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(1);
}

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that did not open gives an iterator already at its end, so a missing file and an empty
  // one both stop here.
  if (bytes.empty()) {
    std::fprintf(stderr, "bench: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  return bytes;
}

void DecodePicture(benchmark::State& state, const char* path) {
  const Bytes file = Contents(path);
  for (auto _ : state) {
    Pixels pixels;
    std::string error;
    if (!DecodePng(file.data(), file.size(), pixels, error)) state.SkipWithError(error.c_str());
    // Masking is timed with the decoding, in the same colour that the start-up set uses.
    MaskPixels(pixels, 255, 0, 255);
    // Makes the result count as used, so that the compiler cannot drop the work that produced it.
    benchmark::DoNotOptimize(pixels.rgba.data());
  }
}
BENCHMARK_CAPTURE(DecodePicture, png_title, "gfx/title.png")->Unit(benchmark::kMicrosecond);

void DecodeEffect(benchmark::State& state, const char* path) {
  const Bytes file = Contents(path);
  for (auto _ : state) {
    Sound sound;
    std::string error;
    if (!DecodeWav(file.data(), file.size(), sound, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(sound.samples.data());
  }
}
BENCHMARK_CAPTURE(DecodeEffect, wav_won, "sfx/won.wav")->Unit(benchmark::kMicrosecond);

void DecodeMusic(benchmark::State& state, const char* path) {
  const Bytes file = Contents(path);
  for (auto _ : state) {
    Sound sound;
    std::string error;
    if (!DecodeOgg(file.data(), file.size(), sound, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(sound.samples.data());
  }
}
BENCHMARK_CAPTURE(DecodeMusic, ogg_title, "sfx/title.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeMusic, ogg_song1, "sfx/song1.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeMusic, ogg_end, "sfx/end.ogg")->Unit(benchmark::kMillisecond);

// The pictures and sounds exactly as LoadImages and LoadSounds ask for them.
void LoadStartUpSet(benchmark::State& state) {
  for (auto _ : state) {
    SetMaskColour(255, 0, 255);
    std::vector<ImageHandle> images = {
        LoadPicture("gfx/title.png", imageMasked), LoadStrip("gfx/glare.png", 7, 7, 0, 3, imageMasked),
        LoadPicture("gfx/play.png", imageMasked),  LoadPicture("gfx/ring.png", imageMasked),
        LoadPicture("gfx/skull.png", imageMasked), LoadPicture("gfx/cups.png", imageMasked),
        LoadStrip("gfx/font.png", 7, 8, 0, 11, imageMasked), LoadPicture("gfx/end.png", imageMasked)};
    std::vector<SoundHandle> sounds = {
        LoadSound("sfx/title.ogg", soundLoops), LoadSound("sfx/song1.ogg", soundLoops),
        LoadSound("sfx/end.ogg", soundLoops),   LoadSound("sfx/hit.wav", soundOnce),
        LoadSound("sfx/drop.wav", soundOnce),   LoadSound("sfx/won.wav", soundOnce),
        LoadSound("sfx/out.wav", soundOnce)};
    // The samples are read below, so the music threads must be done first; the wait also brings
    // their whole decoding into the measured time.
    FinishSoundLoads();
    for (const ImageHandle& image : images) {
      if (!image) state.SkipWithError(LoadError().c_str());
    }
    for (const SoundHandle& sound : sounds) {
      // A handle alone does not prove a decoded sound, so empty samples count as a failure too;
      // the null test comes first to guard the dereference.
      if (!sound || sound->samples.empty()) state.SkipWithError(LoadError().c_str());
    }
  }
}
// Wall time, because the main thread's CPU time would miss the decoding done on the music threads.
BENCHMARK(LoadStartUpSet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
