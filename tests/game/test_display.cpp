// The window on the desktop: centring, fullscreen and back, smoothing, the pointer.
#include <gtest/gtest.h>

#include "runner.h"

namespace {
// Picks the trace lines of one kind and cuts each text after its first space, which drops the
// leading frame number: "3 origin 64 16" becomes "origin 64 16". Expectations can then be written
// without frame numbers. A text with no space is kept whole, because npos + 1 wraps to 0.
std::vector<std::string> Texts(const std::vector<TraceLine>& lines, const std::string& word) {
  std::vector<std::string> out;
  for (const TraceLine& line : lines)
    if (line.word == word) out.push_back(line.text.substr(line.text.find(' ') + 1));
  return out;
}
}  // namespace

// The corner is half of what the desktop leaves around 640x480: (1024 - 640) / 2 = 192 and (768 -
// 480) / 2 = 144. The 1365x767 case leaves odd remainders, 725 and 287, whose halves round down to
// 362 and 143. A desktop smaller than the window gives a negative corner instead of one held at 0.
TEST(Window, IsCentredByItsOuterCornerOnTheDesktop) {
  struct Case {
    std::string desktop, corner;
  } cases[] = {{"1024x768", "window 192 144"}, {"1366x768", "window 363 144"},
               {"1365x767", "window 362 143"}, {"1920x1080", "window 640 300"},
               {"600x400", "window -20 -40"}};
  for (const Case& c : cases) {
    GameRun run = RunGame(Frames(1), {"--desktop", c.desktop});
    EXPECT_EQ(Texts(run.Lines(0), "window"), (std::vector<std::string>{c.corner})) << c.desktop;
  }
}

// Each Press takes a frame of its own, so the script runs as: frame 1 windowed, 2 maximised, 3
// idle, 4 Esc, 5 idle, 6 maximised again, 7 and 8 Esc. The State and Lines calls below rely on
// this count; adding a frame to the script shifts them all.
TEST(Window, MaximisingGoesFullscreenAndEscComesBackToACentredWindow) {
  GameRun run = RunGame(Frames(1) + "maximize\n" + Frames(2) + Press("esc") + Frames(1) +
                        "maximize\n" + Frames(1) + Press("esc") + Press("esc"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Texts(run.Lines(2), "display"),
            (std::vector<std::string>{"display close", "display open 640 480 32 60"}));
  // displayMode is 1 in fullscreen and 2 after the return to a window.
  EXPECT_EQ(run.State(2)["displayMode"], 1);
  EXPECT_EQ(run.Lines(3).front().text, "3 origin 64 16") << "the next frame draws as before";
  EXPECT_EQ(run.Lines(3)[1].text, "3 draw gfx/title.png 0 0 0 2 2 0");

  // Esc in fullscreen: a new window, centred, on the same screen.
  EXPECT_EQ(Texts(run.Lines(4), "display"),
            (std::vector<std::string>{"display close", "display open 640 480 0 60"}));
  EXPECT_EQ(Texts(run.Lines(4), "window"), (std::vector<std::string>{"window 192 144"}));
  EXPECT_EQ(run.State(4)["displayMode"], 2);
  // The Esc that leaves fullscreen is used up by the switch, so the title stays and the game does
  // not quit.
  EXPECT_EQ(run.State(4)["onTitle"], 1);

  // Maximising the new window goes fullscreen again; two Escs: window, then quit.
  EXPECT_EQ(run.State(6)["displayMode"], 1);
  EXPECT_EQ(run.State(7)["displayMode"], 2);
  EXPECT_EQ(run.lines.back().text, "8 exit 0");
}

// Space opens the board in frame 2 and the switch comes in frame 3. The Esc in frame 4 must only
// change the display, and the one in frame 5 is the first to reach the board.
TEST(Window, EscInFullscreenOnTheBoardOnlyReturnsToTheWindow) {
  GameRun run = RunGame(Frames(1) + Press("space") + "maximize\n" + Frames(1) + Press("esc") +
                        Press("esc"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.State(3)["displayMode"], 1);
  EXPECT_EQ(run.State(4)["displayMode"], 2);
  EXPECT_EQ(run.State(4)["gameOver"], 0);
  EXPECT_EQ(run.State(5)["gameOver"], 1) << "the second Esc leaves the board";
}

TEST(Window, APressNotYetReadIsLostAcrossADisplaySwitch) {
  GameRun run = RunGame(Frames(1) + "press f1\nmaximize\n" + Frames(2));
  EXPECT_EQ(run.State(2)["displayMode"], 1);
  // Checked one frame after the switch, so a press that was merely delayed would show up here as
  // well.
  EXPECT_EQ(run.State(3)["smoothImages"], 0);
  // This counts the loads of the whole run. An F1 that got through would reload eight pictures and
  // make it 23.
  EXPECT_EQ(run.Words("load").size(), 15u) << "no reload";
}

TEST(Window, F1ReloadsThePicturesSmoothedThenCrispAgain) {
  GameRun run = RunGame(Frames(1) + Press("f1") + Press("f1") + "maximize\n" + Frames(1) +
                        Press("f1"));
  ASSERT_EQ(run.status, 0) << run.err;
  // The number after the path follows the smoothing: 7 for a smoothed load, 1 for a crisp one.
  // Both the list and its order are compared.
  std::vector<std::string> loads = Texts(run.Lines(2), "load");
  EXPECT_EQ(loads, (std::vector<std::string>{
                       "load gfx/title.png 7", "load gfx/glare.png 7", "load gfx/play.png 7",
                       "load gfx/ring.png 7", "load gfx/skull.png 7", "load gfx/cups.png 7",
                       "load gfx/font.png 7", "load gfx/end.png 7"}));
  EXPECT_EQ(run.State(2)["smoothImages"], 1);
  EXPECT_EQ(Texts(run.Lines(3), "load").front(), "load gfx/title.png 1");
  EXPECT_EQ(run.State(3)["smoothImages"], 0);
  EXPECT_EQ(run.State(5)["smoothImages"], 1) << "F1 works in fullscreen too";
}

// Both presses are waiting when frame 3 begins. Esc ends the game on the board and F1 is ignored
// in that frame.
TEST(Window, EscAndF1TogetherOnlyEsc) {
  GameRun run = RunGame(Frames(1) + Press("space") + "press esc\npress f1\n" + Frames(1));
  EXPECT_EQ(run.State(3)["gameOver"], 1);
  EXPECT_EQ(run.State(3)["smoothImages"], 0);
}

TEST(Pointer, FollowsEnterAndLeaveEventsWhenTheirTurnInTheQueueComes) {
  // One event is taken a frame: three moves go first, then the enter.
  GameRun run = RunGame("mouse move 3\nmouse enter\nmouse move 2\nmouse leave\n" + Frames(8));
  std::vector<std::string> pointer;
  for (const TraceLine& line : run.Words("pointer"))
    pointer.push_back(std::to_string(line.frame) + " " + line.fields[0]);
  // The enter is the fourth event and is taken in frame 4. Two more moves use frames 5 and 6,
  // which puts the leave in frame 7.
  EXPECT_EQ(pointer, (std::vector<std::string>{"4 hide", "7 show"}));
}

TEST(Pointer, AnEnterBehindAFullQueueIsDropped) {
  // At one event a frame, 300 frames are enough to drain the queued moves before the second enter
  // is sent, so that one is taken in frame 301.
  GameRun run = RunGame("mouse move 300\nmouse enter\n" + Frames(300) + "mouse enter\n" +
                        Frames(1));
  std::vector<int64_t> hides;
  for (const TraceLine& line : run.Words("pointer")) hides.push_back(line.frame);
  EXPECT_EQ(hides, (std::vector<int64_t>{301}));
}
