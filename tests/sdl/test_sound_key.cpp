// The sound's key: M turns the sound off and on below the game, which never sees the key nor
// the letter it types, and the mix slides to silence and back rather than jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "backend_state.h"
#include "platform.h"
#include "sdl_backend.h"
#include "sound_level.h"

namespace {

void Push(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = sdl::TheBackend().display.windowId;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  event.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void Type(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = sdl::TheBackend().display.windowId;
  std::strncpy(event.text.text, text, sizeof event.text.text - 1);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Every event the game's queue holds now.
std::vector<int> GameEvents() {
  std::vector<int> events;
  while (int id = TakeEvent()) events.push_back(id);
  return events;
}

// A press of SCANCODE as a keyboard gives it: down, the letter, up.
void Press(SDL_Scancode scancode, const char* letter, Uint16 mod = KMOD_NONE) {
  Push(SDL_KEYDOWN, scancode, mod);
  if (letter) Type(letter);
  Push(SDL_KEYUP, scancode, mod);
}

// The run's sound level, which the sound's key turns over.
sdl::SoundLevel& RunsLevel() { return sdl::TheBackend().audio->level; }

// The level LEVEL gives the mix after FRAMES frames of full scale at 44.1 kHz.
int16_t LevelAfter(sdl::SoundLevel& level, int frames) {
  std::vector<int16_t> samples(static_cast<size_t>(frames) * 2, 20000);
  level.Apply(samples.data(), frames, 44100);
  return samples.back();
}

TEST(SoundKey, MTurnsTheSoundOffAndOnAndTheGameSeesNothing) {
  GameEvents();
  FlushKeys();
  const bool before = RunsLevel().Off();
  Press(SDL_SCANCODE_M, "m");
  EXPECT_EQ(KeyHits('M'), 0);
  EXPECT_EQ(GameEvents(), std::vector<int>{});
  EXPECT_EQ(RunsLevel().Off(), !before);
  // Held, the key repeats: the sound stays as the first press left it.
  Push(SDL_KEYDOWN, SDL_SCANCODE_M);
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.windowID = sdl::TheBackend().display.windowId;
  repeat.key.repeat = 1;
  repeat.key.keysym.scancode = SDL_SCANCODE_M;
  SDL_PushEvent(&repeat);
  Push(SDL_KEYUP, SDL_SCANCODE_M);
  EXPECT_EQ(KeyHits('M'), 0);
  EXPECT_EQ(GameEvents(), std::vector<int>{});
  EXPECT_EQ(RunsLevel().Off(), before);
  RunsLevel().SetOff(false);
}

TEST(SoundKey, OtherKeysAndMWithAShortcutStayTheGames) {
  GameEvents();
  FlushKeys();
  Press(SDL_SCANCODE_N, "n");
  EXPECT_EQ(KeyHits('N'), 1);
  EXPECT_EQ(GameEvents(), (std::vector<int>{eventKeyDown, eventKeyChar, eventKeyUp}));
  Press(SDL_SCANCODE_M, nullptr, KMOD_LCTRL);
  EXPECT_EQ(KeyHits('M'), 1);
  EXPECT_EQ(RunsLevel().Off(), false);
  // A letter m typed without the key (another layout's key, pasted text) is the game's.
  GameEvents();
  Type("m");
  EXPECT_EQ(GameEvents(), std::vector<int>{eventKeyChar});
}

// The buffers the run's device was handed, counted on the device's thread as they go.
std::atomic<int> silentBuffers{0};
std::atomic<int> soundingBuffers{0};

void Handed(const int16_t* samples, int frames) {
  const bool silent = std::all_of(samples, samples + 2 * frames, [](int16_t v) { return v == 0; });
  (silent ? silentBuffers : soundingBuffers).fetch_add(1);
}

// Whether COUNT more buffers were counted in COUNTER within five seconds.
bool MoreBuffers(std::atomic<int>& counter, int count) {
  const int from = counter.load();
  for (int waited = 0; counter.load() < from + count; waited += 5) {
    if (waited >= 5000) return false;
    Delay(5);
  }
  return true;
}

TEST(SoundKey, MSilencesWhatTheDeviceIsHandedAndBringsItBack) {
  // The device opens once a frame is on the screen.
  PresentFrame(0);
  sdl::Audio& audio = *sdl::TheBackend().audio;
  ASSERT_GT(audio.mixer.DeviceRate(), 0) << "no audio device";
  SoundHandle music = LoadSound("sfx/title.ogg", soundLoops);
  ASSERT_TRUE(music) << LoadError();
  GameEvents();
  ASSERT_FALSE(RunsLevel().Off());
  audio.ObserveBuffers(Handed);
  const ChannelHandle channel = PlaySound(music);
  EXPECT_TRUE(MoreBuffers(soundingBuffers, 3)) << "the music was never heard";
  Press(SDL_SCANCODE_M, "m");
  GameEvents();
  EXPECT_TRUE(MoreBuffers(silentBuffers, 1)) << "M did not silence the device";
  // Once silent, it stays so while the music plays on.
  const int sounding = soundingBuffers.load();
  EXPECT_TRUE(MoreBuffers(silentBuffers, 4));
  EXPECT_EQ(soundingBuffers.load(), sounding);
  EXPECT_TRUE(ChannelPlaying(channel));
  Press(SDL_SCANCODE_M, "m");
  GameEvents();
  EXPECT_TRUE(MoreBuffers(soundingBuffers, 3)) << "M did not bring the sound back";
  EXPECT_FALSE(RunsLevel().Off());
  StopChannel(channel);
  audio.ObserveBuffers(nullptr);
}

TEST(SoundLevel, SlidesToSilenceAndBackWithoutAJump) {
  sdl::SoundLevel level;
  EXPECT_EQ(LevelAfter(level, 64), 20000);
  level.SetOff(true);
  // Off within 20 ms, and never by a step greater than a frame's share of the slide.
  std::vector<int16_t> samples(2 * 2000, 20000);
  level.Apply(samples.data(), 2000, 44100);
  for (size_t i = 2; i < samples.size(); i += 2) EXPECT_LE(samples[i - 2] - samples[i], 40) << i;
  EXPECT_EQ(samples.back(), 0);
  EXPECT_EQ(LevelAfter(level, 44100), 0);
  level.SetOff(false);
  EXPECT_GT(LevelAfter(level, 441), 0);
  EXPECT_EQ(LevelAfter(level, 882), 20000);
  // A hidden page fades out within a quarter of a second, and back in on its return.
  level.SetHidden(true);
  EXPECT_GT(LevelAfter(level, 4410), 10000);
  EXPECT_EQ(LevelAfter(level, 7000), 0);
  level.SetHidden(false);
  EXPECT_LT(LevelAfter(level, 4410), 10000);
  EXPECT_EQ(LevelAfter(level, 7000), 20000);
}

}  // namespace
