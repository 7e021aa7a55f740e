// A controller's buttons and the fullscreen keys in the runner's script: each is traced
// exactly as what it stands for.
#include <gtest/gtest.h>

#include "runner.h"

namespace {

// The title, then the board, then the line under test and a few frames.
std::string OnTheBoard(const std::string& lines) {
  return Frames(2) + Press("space", 2) + lines + Frames(3) + "press esc\n" + Frames(2);
}

}  // namespace

TEST(Controls, EachControlTracesAsTheKeyItStandsFor) {
  struct Case {
    std::string control, same;
  } cases[] = {
      {"press pad-a\n", "press space\n"},       {"press pad-start\n", "press space\n"},
      {"press pad-b\n", "press esc\n"},         {"press pad-back\n", "press esc\n"},
      {"press pad-y\n", "press f1\n"},          {"press pad-left\n", "press left\n"},
      {"press pad-right\n", "press right\n"},   {"down pad-right\n", "down right\n"},
      {"down pad-a\nframe\nup pad-a\n", "down space\nframe\nup space\n"},
      // X stands for no key.
      {"press pad-x\n", ""},
      // In the window the fullscreen keys maximise; a key-up alone does nothing.
      {"press f11\n", "maximize\n"},            {"press alt-enter\n", "maximize\n"},
      {"down f11\n", "maximize\n"},             {"up f11\n", ""},
      // In fullscreen they are Esc, down and up.
      {"maximize\nframe\npress f11\n", "maximize\nframe\npress esc\n"},
      {"maximize\nframe\npress alt-enter\n", "maximize\nframe\npress esc\n"},
      {"maximize\nframe\ndown f11\nframe 2\nup f11\n", "maximize\nframe\ndown esc\nframe 2\nup esc\n"},
      // The key-up of a key pressed in the window sends no Esc up in fullscreen.
      {"down alt-enter\nframe 2\nup alt-enter\n", "maximize\nframe 2\n"},
  };
  for (const Case& c : cases) {
    const GameRun run = RunGame(OnTheBoard(c.control));
    const GameRun same = RunGame(OnTheBoard(c.same));
    ASSERT_EQ(run.status, 0) << c.control << run.err;
    EXPECT_EQ(run.out, same.out) << c.control;
  }
}

TEST(Controls, ThePressesReallyMoveTheGame) {
  // The table above would pass if the new names did nothing and the old keys did nothing
  // too: the game must be seen to answer.
  const GameRun run = RunGame(Frames(1) + Press("pad-a", 2) + Press("pad-right", 2) +
                              Press("f11", 2) + Press("alt-enter", 2) + Press("pad-b", 2));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.State(2)["onTitle"], 0);
  EXPECT_EQ(run.State(4)["selectedCup"], 1);
  EXPECT_EQ(run.State(6)["displayMode"], 1);
  EXPECT_EQ(run.State(8)["displayMode"], 2);
  EXPECT_EQ(run.State(10)["gameOver"], 1) << "B leaves the board";
}

TEST(Controls, RepeatTakesOnlyTheKeyboardsKeys) {
  for (const char* line : {"repeat pad-a\n", "repeat f11\n", "repeat alt-enter\n"}) {
    const GameRun run = RunGame(line);
    EXPECT_NE(run.status, 0) << line;
    EXPECT_NE(run.err.find("line 1: bad key"), std::string::npos) << line << run.err;
  }
}
