// A long game of seeded random input through every screen and display mode, with the
// game's invariants checked in every frame of the trace and the runner's memory flat.
// QUENDREL_SOAK_FRAMES sets the length (200,000 frames unless it says otherwise).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/screen.h"

namespace fs = std::filesystem;

namespace {

// AddressSanitizer's allocator keeps freed memory aside and grows as it goes, so that a
// peak taken under it says nothing of the game's own; there its leak check stands instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

int64_t SoakFrames() {
  const char* text = std::getenv("QUENDREL_SOAK_FRAMES");
  if (!text || !*text) return 200000;
  return std::strtoll(text, nullptr, 10);
}

// ---- the script ----------------------------------------------------------------------

// Random input for at least `frames` frames of the loop. Esc never comes alone: it comes
// with Space in the same frame, which the title screen takes first (leaving for the board)
// and which flushes the Esc, so the run never quits from the title. A close never comes.
std::string RandomScript(int64_t frames, uint32_t seed) {
  // Drawn from the generator's output directly, which the standard fixes, so that every
  // library makes the same script.
  std::mt19937 chance(seed);
  auto pick = [&](int lowest, int highest) {
    return lowest + static_cast<int>(chance() % static_cast<uint32_t>(highest - lowest + 1));
  };
  // Keys other than Space and Esc, which come only where the script says so.
  auto key = [&]() -> std::string {
    if (pick(0, 9) == 0) {
      int code = pick(1, 255);
      return code == 27 || code == 32 ? "65" : std::to_string(code);
    }
    const char* keys[] = {"enter", "left", "right"};
    return keys[pick(0, 2)];
  };
  std::ostringstream script;
  int64_t run = 0;
  // Stretches of busy play alternate with idle ones, in which a screen stays for a while.
  int64_t moodEnds = 0;
  bool idle = false;
  while (run < frames) {
    if (run >= moodEnds) {
      idle = pick(0, 2) == 0;
      moodEnds = run + pick(500, 5000);
    }
    if (idle && pick(0, 19) != 0) {
      if (pick(0, 9) == 0) {
        script << "mouse move " << pick(1, 20) << "\n";
      } else {
        const int n = pick(10, 300);
        script << "frame " << n << "\n";
        run += n;
      }
      continue;
    }
    const int roll = pick(0, 999);
    if (roll < 380) {
      // Mostly a few frames; now and then long enough for a skull to land.
      const int n = pick(0, 9) == 0 ? pick(150, 400) : pick(1, 40);
      script << "frame " << n << "\n";
      run += n;
    } else if (roll < 410) {
      // Space leaves the title and the results: kept rare, so that both screens last.
      script << "press space\n";
    } else if (roll < 660) {
      script << "press enter\n";
    } else if (roll < 740) {
      script << "press " << (pick(0, 1) ? "left" : "right") << "\n";
    } else if (roll < 760) {
      script << "press " << key() << "\n";
    } else if (roll < 790) {
      const std::string k = key();
      script << "down " << k << "\nframe " << pick(1, 30) << "\nup " << k << "\n";
    } else if (roll < 810) {
      script << "repeat " << key() << "\n";
    } else if (roll < 880) {
      script << "mouse " << (pick(0, 2) == 0 ? "enter" : pick(0, 1) ? "leave" : "move") << "\n";
    } else if (roll < 900) {
      script << "mouse move " << pick(1, 300) << "\n";
    } else if (roll < 925) {
      script << "wait " << (pick(0, 19) == 0 ? pick(100000, 86400000) : pick(1, 2000)) << "\n";
    } else if (roll < 945) {
      // Suspended, the delays count as script frames, not as frames of the loop.
      script << "suspend\nframe " << pick(1, 50) << "\nresume\n";
    } else if (roll < 960) {
      script << "press f1\n";
    } else if (roll < 975) {
      script << "maximize\n";
    } else if (roll < 986) {
      script << "up space\npress space\npress esc\n";
    } else {
      script << "press " << key() << "\npress " << (pick(0, 1) ? "space" : key()) << "\n";
    }
  }
  return script.str();
}

// ---- reading the trace as it comes ----------------------------------------------------

struct State {
  int64_t onTitle = 1, gameOver = 0, money = 1000, wins = 0, losses = 0, selectedCup = 0,
          ringX = 40, roundActive = 0, displayMode = 0, smoothImages = 0, pieces = 0, clock = 0;
};

// The screen a state line shows, by the game's own rule; a pair the game never makes
// (on the title and over at once) shows none here, so that the soak reports it.
Screen ScreenOf(const State& s) {
  if (s.onTitle == 1 && s.gameOver == 1) return Screen::none;
  return ::ScreenOf(static_cast<int32_t>(s.onTitle), static_cast<int32_t>(s.gameOver));
}

const char* PictureOf(Screen screen) {
  switch (screen) {
    case Screen::title: return "gfx/title.png";
    case Screen::play: return "gfx/play.png";
    case Screen::results: return "gfx/end.png";
    case Screen::none: break;
  }
  return "";
}

bool ParseState(std::string_view fields, State& s) {
  const std::pair<std::string_view, int64_t*> names[] = {
      {"onTitle", &s.onTitle},         {"gameOver", &s.gameOver},   {"money", &s.money},
      {"wins", &s.wins},               {"losses", &s.losses},       {"selectedCup", &s.selectedCup},
      {"ringX", &s.ringX},             {"roundActive", &s.roundActive},
      {"displayMode", &s.displayMode}, {"smoothImages", &s.smoothImages},
      {"pieces", &s.pieces},           {"clock", &s.clock}};
  for (const auto& [name, value] : names) {
    while (!fields.empty() && fields.front() == ' ') fields.remove_prefix(1);
    if (fields.substr(0, name.size()) != name || fields.substr(name.size(), 1) != "=") return false;
    fields.remove_prefix(name.size() + 1);
    auto [end, error] = std::from_chars(fields.data(), fields.data() + fields.size(), *value);
    if (error != std::errc()) return false;
    fields.remove_prefix(static_cast<size_t>(end - fields.data()));
  }
  return fields.empty();
}

struct Draw {
  std::string_view path;
  int64_t cell = 0, x = 0, y = 0;
};

bool ParseDraw(std::string_view fields, Draw& d) {
  // PATH CELL X Y SX SY ROT
  auto space = fields.find(' ');
  if (space == std::string_view::npos) return false;
  d.path = fields.substr(0, space);
  fields.remove_prefix(space + 1);
  for (int64_t* value : {&d.cell, &d.x, &d.y}) {
    auto [end, error] = std::from_chars(fields.data(), fields.data() + fields.size(), *value);
    if (error != std::errc()) return false;
    fields.remove_prefix(std::min(fields.size(), static_cast<size_t>(end - fields.data()) + 1));
  }
  return true;
}

constexpr std::array<std::pair<int64_t, int64_t>, 6> titleSpots = {
    {{200, 396}, {90, 396}, {160, 328}, {278, 280}, {200, 168}, {56, 182}}};
constexpr std::array<int64_t, 4> ringPositions = {40, 168, 264, 392};

// What the soak saw, for the checks at the end.
struct Seen {
  int64_t frames = 0;           // frames of the loop, by their state lines
  int64_t lastFrame = 0;
  std::array<int64_t, 3> screenFrames{};  // title, play, results
  std::set<int64_t> displayModes, smoothing;
  int64_t titleGlints = 0, resultsGlints = 0, skullFrames = 0, mostWins = 0;
  bool creditsRanOut = false, counterPassedTheTop = false;
  bool ended = false;
  int64_t peakKbEarly = -1;     // the runner's peak memory a tenth of the way in
  // ... and at the last tenth it reached. Read from the runner itself: its rusage at exit
  // would also count the pages of this test process that it held between fork and exec.
  int64_t peakKbLate = -1;
  int64_t faultCount = 0;
  std::vector<std::string> faults;  // the first few
};

class TraceChecker {
 public:
  TraceChecker(Seen& seen, int64_t frames, pid_t runner)
      : seen_(seen), early_(frames / 10), runner_(runner) {}

  void Line(std::string_view line) {
    auto space = line.find(' ');
    if (space == std::string_view::npos) return Fault(line, "no frame number");
    int64_t frame = 0;
    std::from_chars(line.data(), line.data() + space, frame);
    std::string_view rest = line.substr(space + 1);
    auto wordEnd = rest.find(' ');
    std::string_view word = rest.substr(0, wordEnd);
    std::string_view fields = wordEnd == std::string_view::npos ? "" : rest.substr(wordEnd + 1);
    if (word == "end") {
      seen_.ended = true;
      return;
    }
    if (word == "exit") return Fault(line, "the game ended");
    if (frame == 0) return;
    if (frame != frame_) {
      draws_.clear();
      frame_ = frame;
    }
    if (word == "draw") {
      Draw d;
      if (!ParseDraw(fields, d)) return Fault(line, "unreadable draw");
      draws_.push_back({std::string(d.path), d.cell, d.x, d.y});
    } else if (word == "state") {
      State now;
      if (!ParseState(fields, now)) return Fault(line, "unreadable state");
      EndOfFrame(line, frame, now);
    }
  }

 private:
  struct OwnedDraw {
    std::string path;
    int64_t cell, x, y;
  };

  void Fault(std::string_view line, const std::string& what) {
    if (++seen_.faultCount <= 20) seen_.faults.push_back(what + ": " + std::string(line));
  }

  void EndOfFrame(std::string_view line, int64_t frame, const State& now) {
    if (frame != seen_.lastFrame + 1) Fault(line, "frames are not consecutive");
    seen_.lastFrame = frame;
    ++seen_.frames;
    // The screen routine of this frame was chosen by the state the last frame left.
    const Screen screen = ScreenOf(before_);
    const Screen after = ScreenOf(now);
    if (after == Screen::none) Fault(line, "no screen");
    if (screen != Screen::none) ++seen_.screenFrames[static_cast<size_t>(screen)];

    if (now.money < 0) Fault(line, "credits below zero");
    if (now.wins < 0 || now.losses < 0) Fault(line, "a negative count");
    if (now.selectedCup < 0 || now.selectedCup > 3 ||
        now.ringX != ringPositions[static_cast<size_t>(std::clamp<int64_t>(now.selectedCup, 0, 3))]) {
      Fault(line, "the ring is not at the chosen cup");
    }
    if (now.displayMode < 0 || now.displayMode > 2) Fault(line, "no such display mode");
    if (now.smoothImages != 0 && now.smoothImages != 1) Fault(line, "smoothing is not a flag");
    // On the board the only piece is the skull, there exactly while a round is on.
    if (after == Screen::play && now.pieces != now.roundActive) {
      Fault(line, "a skull in the list while no round is on, or a round without one");
    }
    if (after == Screen::title && now.pieces > 6) Fault(line, "more than six title glints");

    int pictures = 0, skulls = 0;
    std::set<std::pair<int64_t, int64_t>> spots;
    for (const OwnedDraw& d : draws_) {
      if (d.path == "gfx/title.png" || d.path == "gfx/play.png" || d.path == "gfx/end.png") {
        ++pictures;
        if (d.path != PictureOf(screen)) Fault(line, "drew " + d.path + " on another screen");
      } else if (d.path == "gfx/skull.png") {
        ++skulls;
      } else if (d.path == "gfx/glare.png") {
        if (d.cell < 0 || d.cell > 2) Fault(line, "a glint frame out of the strip");
        if (screen == Screen::title) {
          ++seen_.titleGlints;
          if (!spots.insert({d.x, d.y}).second) Fault(line, "two title glints on one spot");
          if (std::find(titleSpots.begin(), titleSpots.end(), std::pair{d.x, d.y}) == titleSpots.end()) {
            Fault(line, "a title glint off the spots");
          }
        } else if (screen == Screen::results) {
          ++seen_.resultsGlints;
          if (d.x < 200 || d.x > 312 || d.y < 342 || d.y > 390) Fault(line, "a glint off the band");
        } else {
          Fault(line, "a glint on the board");
        }
      }
    }
    if (pictures != 1) Fault(line, "not one screen picture");
    if (spots.size() > 6) Fault(line, "more than six title glints drawn");
    // The skull falls on the board only, drawn in every frame that begins with it in the list.
    const bool skullInFlight = screen == Screen::play && before_.pieces == 1;
    if (skulls != (skullInFlight ? 1 : 0)) Fault(line, "a skull drawn where none falls, or missed");
    if (skulls) ++seen_.skullFrames;

    seen_.displayModes.insert(now.displayMode);
    seen_.smoothing.insert(now.smoothImages);
    seen_.mostWins = std::max(seen_.mostWins, now.wins);
    if (after == Screen::results && before_.gameOver == 0 && now.money == 0) seen_.creditsRanOut = true;
    if (before_.clock > 0 && now.clock < 0 && before_.clock - now.clock > (int64_t{1} << 31)) {
      seen_.counterPassedTheTop = true;
    }
    if (frame == early_) seen_.peakKbEarly = PeakKb();
    if (early_ > 0 && frame % early_ == 0) seen_.peakKbLate = PeakKb();
    before_ = now;
  }

  int64_t PeakKb() const {
    std::ifstream status("/proc/" + std::to_string(runner_) + "/status");
    for (std::string field; status >> field;) {
      if (field == "VmHWM:") {
        int64_t kb = -1;
        status >> kb;
        return kb;
      }
    }
    return -1;
  }

  Seen& seen_;
  const int64_t early_;
  const pid_t runner_;
  int64_t frame_ = 0;
  std::vector<OwnedDraw> draws_;
  State before_;
};

struct SoakRun {
  Seen seen;
  int status = -1;
  std::string err;
};

// Plays the script on the runner, reading its trace through a pipe as it is written.
SoakRun Soak(const std::string& script, int64_t frames, const std::vector<std::string>& args) {
  SoakRun result;
  std::string pattern = (fs::temp_directory_path() / "quendrel-soak-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "no temporary folder";
    return result;
  }
  const fs::path dir = pattern;
  { std::ofstream(dir / "script") << script; }
  const std::string input = dir / "script", errors = dir / "err";
  std::vector<std::string> argv = {HEADLESS_RUNNER};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    ADD_FAILURE() << "no pipe";
    return result;
  }
  pid_t child = fork();
  if (child == 0) {
    int in = open(input.c_str(), O_RDONLY);
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(pipeEnds[1], 1) < 0 || dup2(err, 2) < 0) _exit(120);
    close(pipeEnds[0]);
    execv(cargv[0], cargv.data());
    _exit(121);
  }
  close(pipeEnds[1]);
  TraceChecker checker(result.seen, frames, child);
  std::string pending;
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    pending.append(buffer, static_cast<size_t>(got));
    size_t start = 0;
    for (size_t newline; (newline = pending.find('\n', start)) != std::string::npos; start = newline + 1) {
      checker.Line(std::string_view(pending).substr(start, newline - start));
    }
    pending.erase(0, start);
  }
  close(pipeEnds[0]);
  int raw = 0;
  waitpid(child, &raw, 0);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  std::ifstream err(errors);
  result.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  return result;
}

TEST(Soak, RandomInputThroughEveryScreenAndModeKeepsTheGameSound) {
  const int64_t frames = SoakFrames();
  ASSERT_GE(frames, 10000) << "too short a soak to reach every screen";
  // The counter starts a minute short of 2^31 and passes it in play.
  const SoakRun run = Soak(RandomScript(frames, 20240611), frames, {"--ticks", "2147423647"});
  const Seen& seen = run.seen;
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(seen.ended) << "the run did not play its script to the end";
  EXPECT_EQ(seen.faultCount, 0) << "faults in the trace, the first of them below";
  for (const std::string& fault : seen.faults) ADD_FAILURE() << fault;
  EXPECT_GE(seen.lastFrame, frames);

  // The random input took the game everywhere.
  for (size_t screen = 0; screen < 3; ++screen) {
    EXPECT_GT(seen.screenFrames[screen], frames / 100) << "screen " << screen;
  }
  EXPECT_EQ(seen.displayModes, (std::set<int64_t>{0, 1, 2}));
  EXPECT_EQ(seen.smoothing, (std::set<int64_t>{0, 1}));
  EXPECT_GT(seen.titleGlints, 0);
  EXPECT_GT(seen.resultsGlints, 0);
  EXPECT_GT(seen.skullFrames, frames / 20);
  EXPECT_GT(seen.mostWins, 0);
  EXPECT_TRUE(seen.creditsRanOut) << "no game ran out of credits";
  EXPECT_TRUE(seen.counterPassedTheTop) << "the counter never passed 2^31";

  // Memory: the peak a tenth of the way in is the peak at the end, give or take a little
  // allocator slack; anything kept per frame or per round would show over the rest.
  ASSERT_GT(seen.peakKbEarly, 0);
  ASSERT_GT(seen.peakKbLate, 0);
  std::cout << "soak: " << seen.frames << " frames (title " << seen.screenFrames[0] << ", board "
            << seen.screenFrames[1] << ", results " << seen.screenFrames[2] << "); peak memory " << seen.peakKbEarly
            << " KiB at frame " << frames / 10 << ", " << seen.peakKbLate << " KiB at frame "
            << seen.frames / (frames / 10) * (frames / 10) << "\n";
  if (!addressSanitizer) {
    EXPECT_LE(seen.peakKbLate - seen.peakKbEarly, 1024) << "the runner's memory grew";
  }
}

}  // namespace
