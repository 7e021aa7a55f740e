// Start-up, the frame loop, the runner's script checks, closing and suspension.
#include <gtest/gtest.h>

#include "runner.h"

// Only the beginning of the trace is compared line by line, up to the state of frame 1. Order
// counts: a load moved or added shifts all that follows and fails from there on.
TEST(StartUp, LoadsEverythingInOrderOpensTheWindowAndStartsTheTitleMusic) {
  GameRun run = RunGame(Frames(3));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> expected = {
      "0 load gfx/title.png 1", "0 load gfx/glare.png 1", "0 load gfx/play.png 1",
      "0 load gfx/ring.png 1",  "0 load gfx/skull.png 1", "0 load gfx/cups.png 1",
      "0 load gfx/font.png 1",  "0 load gfx/end.png 1",   "0 load sfx/title.ogg 1",
      "0 load sfx/song1.ogg 1", "0 load sfx/end.ogg 1",   "0 load sfx/hit.wav 0",
      "0 load sfx/drop.wav 0",  "0 load sfx/won.wav 0",   "0 load sfx/out.wav 0",
      "0 display open 640 480 0 60", "0 window 192 144", "0 play sfx/title.ogg 2",
      "1 origin 64 16", "1 draw gfx/title.png 0 0 0 2 2 0",
      "1 state onTitle=1 gameOver=0 money=1000 wins=0 losses=0 selectedCup=0 ringX=40 "
      "roundActive=0 displayMode=0 smoothImages=0 pieces=0 clock=1016",
  };
  // Stops the test when the trace is too short, since the loop below indexes it by the expected
  // length.
  ASSERT_GE(run.lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(run.lines[i].text, expected[i]);
  EXPECT_EQ(run.lines.back().text, "3 end");
  // 16, 17, 17 ms frames from the counter's start at 1000.
  EXPECT_EQ(run.State(2)["clock"], 1033);
  EXPECT_EQ(run.State(3)["clock"], 1050);
}

TEST(StartUp, SixtyFramesTakeOneSecondAndASlowFrameIsNotMadeUp) {
  // Sixty frames at 60 a second take 1000 ms, so a counter started at 5000 reads 6000 before the
  // wait.
  GameRun run = RunGame(Frames(60) + "wait 100\n" + Frames(2), {"--ticks", "5000"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.State(60)["clock"], 6000);
  // Frame 61 began 100 ms late: it is shown at once, and frame 62 keeps the normal pace.
  EXPECT_EQ(run.State(61)["clock"], 6100);
  // Were the lost time made up, frame 62 would be due at about 6033 by the old schedule, already
  // past, and would come with no gap after 6100. A gap of 16 or 17 shows that the schedule starts
  // afresh from the late frame.
  int64_t next = run.State(62)["clock"] - 6100;
  EXPECT_TRUE(next == 16 || next == 17) << next;
}

// Equal ticks must give the same output byte for byte. For different ticks only the glint frames
// are compared, because the clock values in the state lines would differ whatever the seed did.
TEST(StartUp, TheSeedIsTheCounterSoRunsDifferByTicksAndRepeatExactly) {
  std::string script = Frames(1500);
  GameRun a = RunGame(script, {"--ticks", "1000"});
  GameRun b = RunGame(script, {"--ticks", "1000"});
  GameRun c = RunGame(script, {"--ticks", "777"});
  EXPECT_EQ(a.out, b.out);
  // Glints appear at random frames: another seed gives other frames.
  auto glints = [](const GameRun& r) {
    std::vector<int64_t> frames;
    for (const TraceLine& line : r.Words("draw"))
      if (line.fields[0] == "gfx/glare.png") frames.push_back(line.frame);
    return frames;
  };
  // Checked first, as an empty list for one run would differ from the other's without showing
  // anything about the seed.
  EXPECT_FALSE(glints(a).empty());
  EXPECT_NE(glints(a), glints(c));
}

// Start-up lines carry frame number 0, and so does the end when no frame follows. An origin line
// would mean that a frame had begun.
TEST(StartUp, AnEmptyScriptEndsAfterStartUp) {
  GameRun run = RunGame("");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines.back().text, "0 end");
  EXPECT_TRUE(run.Words("origin").empty());
}

TEST(Runner, RejectsBadScriptsAndOptionsBeforeTracingAnything) {
  struct Case {
    std::string script;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"frame\njump\n", {}, "quendrel-headless: line 2: unknown command 'jump'\n"},
      {"press shift\n", {}, "quendrel-headless: line 1: bad key 'shift'\n"},
      {"press 256\n", {}, "quendrel-headless: line 1: bad key '256'\n"},
      {"wait -1\n", {}, "quendrel-headless: line 1: bad argument '-1' for 'wait'\n"},
      {"wait 86400001\n", {}, "quendrel-headless: line 1: bad argument '86400001' for 'wait'\n"},
      {"# note\n\nframe x\n", {}, "quendrel-headless: line 3: bad argument 'x' for 'frame'\n"},
      {"close now\n", {}, "quendrel-headless: line 1: too many arguments for 'close'\n"},
      {"mouse jump\n", {}, "quendrel-headless: line 1: bad argument 'jump' for 'mouse'\n"},
      {"wait\n", {}, "quendrel-headless: line 1: 'wait' needs an argument\n"},
      {"frame\n", {"--ticks", "2147483648"}, "quendrel-headless: bad value '2147483648' for --ticks\n"},
      {"frame\n", {"--desktop", "800by600"}, "quendrel-headless: bad value '800by600' for --desktop\n"},
      {"frame\n", {"--fast"}, "quendrel-headless: unknown option '--fast'\n"},
  };
  for (const Case& c : cases) {
    GameRun run = RunGame(c.script, c.args);
    EXPECT_EQ(run.status, 2) << c.script;
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "") << c.script;
  }
}

TEST(Runner, AcceptsEveryCommandForm) {
  // Only "frame 2" lets frames pass, so the end comes at 2 however many commands stand before it.
  // The ticks option takes the lowest signed 32-bit value, the other end of the range from the one
  // refused above.
  GameRun run = RunGame(
      "# every command\npress 65\ndown left\nup left\nrepeat right\nwait 0\nmouse move 3\n"
      "mouse enter\nmouse leave\nmouse move\nsuspend\nresume\nframe 2 # trailing comment\n",
      {"--ticks", "-2147483648", "--desktop", "800x600"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lines.back().text, "2 end");
}

TEST(FrameLoop, ACloseRequestEndsTheRunAtTheEndOfThatFrame) {
  GameRun run = RunGame(Frames(2) + "close\n" + Frames(5));
  EXPECT_EQ(run.status, 0);
  // The request comes after frame 2, so frame 3 takes it and is the last. The line reads "exit 0"
  // where a script played to its end would give "end", and the remaining frames of the script go
  // unused.
  EXPECT_EQ(run.lines.back().text, "3 exit 0");
  EXPECT_FALSE(run.State(3).empty()) << "the closing frame is finished";
}

// While the game is suspended, script frames are spent as delays inside frame 3 and start no new
// frame. That is why the exit carries number 3 in each case, after no delay, two or forty.
TEST(FrameLoop, ACloseWhileTheGameWaitsSuspendedEndsItInTheWait) {
  struct Case {
    const char* what;
    std::string script;
  } cases[] = {
      {"a close two delays into the wait", "frame 2\nsuspend\nframe 2\nclose\nframe 50\n"},
      {"a close forty delays into the wait",
       Frames(2) + "suspend\n" + Frames(40) + "close\n" + Frames(50)},
      {"a close that comes with the suspension", Frames(2) + "suspend\nclose\n" + Frames(50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRun run = RunGame(c.script);
    EXPECT_EQ(run.status, 0) << run.err;
    // back() on an empty vector is undefined, so a run without a trace has to stop here.
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back().text, "3 exit 0");
    // The frame ends in the wait: nothing after the origin, not even its state.
    std::vector<std::string> frame3;
    for (const TraceLine& line : run.Lines(3)) frame3.push_back(line.text);
    EXPECT_EQ(frame3, (std::vector<std::string>{"3 origin 64 16", "3 exit 0"}));
  }
}

TEST(FrameLoop, SuspensionStopsDrawingAndResumingFlushesTheKeys) {
  // Space is pressed after the first of the 31 delays, well before the resume. Two frames follow
  // the resume: one completes the waiting frame 2, the other is frame 3, where a Space that had
  // survived would show as a title left behind.
  GameRun run = RunGame(Frames(1) + "suspend\n" + Frames(1) + "press space\n" + Frames(30) +
                        "resume\n" + Frames(1) + Frames(1));
  ASSERT_EQ(run.status, 0) << run.err;
  // Frame 2 waits suspended: 30 delays of 10 ms count as script frames, drawing nothing.
  auto frame2 = run.Lines(2);
  ASSERT_FALSE(frame2.empty());
  EXPECT_EQ(frame2.front().word, "origin");
  EXPECT_EQ(frame2[1].word, "draw") << "the frame goes on once the application is back";
  EXPECT_EQ(run.State(1)["clock"], 1016);
  // 1016 + 310 gives 1326, with no further 16 or 17 ms added for the frame itself.
  EXPECT_EQ(run.State(2)["clock"], 1016 + 31 * 10) << "31 delays, then a frame shown at once";
  // Space was pressed while suspended; resuming flushed it, so the title stays.
  EXPECT_EQ(run.State(3)["onTitle"], 1);
}
