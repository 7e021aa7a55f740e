// The frames' pace, as the game presents them, on a clock the test keeps itself: each
// frame's work takes a few milliseconds of it, each sleep to a deadline moves it on to the
// deadline. At 60 frames a second, 600 frames take ten seconds and the skull's fall, 194
// frames from the first that shows it to the last, its 3.23 s, each within half a per cent,
// whatever the frames' work.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backend_state.h"
#include "pieces/piece.h"
#include "platform.h"
#include "sdl_backend.h"
#include "shell/game_state.h"

namespace {

int64_t nowMs = 1000000;
int sleeps = 0;
std::vector<int64_t> presents;  // the clock's time at each present

const sdl::StandInClock clock{
    [] { return nowMs; },
    [](int64_t deadline) {
      ++sleeps;
      if (deadline > nowMs) nowMs = deadline;
    }};

// The frames paced on the test's clock from here to the end of the test.
struct PacedOnTheTestsClock {
  PacedOnTheTestsClock() {
    sdl::TheBackend().clock.standIn = &clock;
    sdl::PaceFrames(true);
    sdl::ObservePresents([] { presents.push_back(nowMs); });
    ClearPieces();
    game.onTitle = 1;
    game.gameOver = 0;
    // A display opened on this clock, its schedule started from it.
    EXPECT_TRUE(OpenDisplay(640, 480, 0, 60, 0)) << DisplayError();
    presents.clear();
  }
  ~PacedOnTheTestsClock() {
    sdl::ObservePresents(nullptr);
    sdl::PaceFrames(false);
    sdl::TheBackend().clock.standIn = nullptr;
  }
};

// Each frame's own work: 1 to 13 ms, never enough to miss its deadline.
void Work(int frame) { nowMs += 1 + (frame * 7) % 13; }

constexpr double frameMs = 1000.0 / 60.0;

TEST(FramePace, SixtyFramesASecondOnTheClock) {
  PacedOnTheTestsClock paced;
  for (int frame = 0; frame < 601; ++frame) {
    Work(frame);
    ASSERT_TRUE(RunFrame());
  }
  ASSERT_EQ(presents.size(), 601u);
  EXPECT_GE(sleeps, 600) << "the presents wait for their deadlines";
  const double took = static_cast<double>(presents.back() - presents.front());
  EXPECT_NEAR(took, 600 * frameMs, 600 * frameMs * 0.005) << "600 frames";
  for (size_t i = 1; i < presents.size(); ++i) {
    const int64_t gap = presents[i] - presents[i - 1];
    ASSERT_TRUE(gap == 16 || gap == 17) << "frame " << i << " came " << gap << " ms after the one before";
  }
}

TEST(FramePace, TheSkullFallsFor194FramesAt60ASecond) {
  PacedOnTheTestsClock paced;
  game.onTitle = 0;
  game.money = 1000;
  // A few frames of the board before the drop.
  for (int frame = 0; frame < 10; ++frame) {
    Work(frame);
    ASSERT_TRUE(RunFrame());
  }
  game.pieces->Append(TPiece::Create(258, 90, 0, kindSkull));
  game.roundActive = 1;
  const size_t dropped = presents.size();
  int frames = 0;
  while (game.roundActive != 0 && frames < 1000) {
    Work(frames);
    ASSERT_TRUE(RunFrame());
    ++frames;
  }
  // The skull shows in 195 frames, the one that settles the round included: 194 frames'
  // time from the first to the last.
  EXPECT_EQ(frames, 195) << "frames that show the skull";
  const double fell = static_cast<double>(presents.back() - presents[dropped]);
  EXPECT_NEAR(fell, 194 * frameMs, 194 * frameMs * 0.005) << "the fall on the clock";
}

}  // namespace
