// The board and the skull's fall: choosing cups, paying, bouncing, landing, settling.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "rounds.h"
#include "runner.h"

namespace {

// One drawing of the skull, with the position and angle as written in the trace.
struct SkullDraw {
  int64_t frame;
  int x, y, rotation;
};

// Keeps trace order. In a run with a single round there is one entry a frame, so entry n - 1
// belongs to the skull's n-th update.
std::vector<SkullDraw> SkullDraws(const GameRun& run) {
  std::vector<SkullDraw> out;
  for (const TraceLine& line : run.Words("draw")) {
    if (line.fields[0] != "gfx/skull.png") continue;
    out.push_back({line.frame, std::stoi(line.fields[2]), std::stoi(line.fields[3]),
                   std::stoi(line.fields[6])});
  }
  return out;
}

// Gives one entry for each play, so a sound started twice in a frame appears twice. The size can
// therefore be used as a count of plays.
std::vector<int64_t> FramesPlaying(const GameRun& run, const std::string& path) {
  std::vector<int64_t> frames;
  for (const TraceLine& line : run.Words("play"))
    if (line.fields[0] == path) frames.push_back(line.frame);
  return frames;
}

}  // namespace

// The direction of the spin and of the sideways turns can differ, so the test reads them from the
// trace and holds the rest of the fall to them. The heights and the frames of the bounces are
// fixed.
TEST(Round, TheSkullFallsBouncesAndLandsOnTheFramesOfItsCourse) {
  // Frame 3 pays for the round; the skull's n-th update runs in frame 3 + n.
  GameRun run = RunGame(ToBoard() + Press("enter") + Frames(195));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.State(3)["money"], 900);
  EXPECT_EQ(run.State(3)["roundActive"], 1);
  EXPECT_EQ(FramesPlaying(run, "sfx/drop.wav"), (std::vector<int64_t>{3}));

  auto draws = SkullDraws(run);
  ASSERT_EQ(draws.size(), 195u);
  EXPECT_EQ(draws.front().frame, 4) << "the skull is first drawn in the frame after the drop";
  EXPECT_EQ(draws.front().x, 258);
  EXPECT_EQ(draws.front().y, 90);
  // The first drawing has angle 0, so the second is the earliest that shows the direction. After
  // 194 further steps of 5 the angle is 970 either way.
  int spin = draws[1].rotation;  // +5 or -5
  ASSERT_TRUE(spin == 5 || spin == -5);
  for (size_t n = 1; n <= draws.size(); ++n) {
    EXPECT_EQ(draws[n - 1].rotation, spin * static_cast<int>(n - 1)) << "update " << n;
  }
  EXPECT_EQ(std::abs(draws.back().rotation), 970);

  // The hits fall on updates 6, 60 and 123. The indices 5, 59 and 122 below are those same updates
  // counted from zero.
  EXPECT_EQ(FramesPlaying(run, "sfx/hit.wav"), (std::vector<int64_t>{3 + 6, 3 + 60, 3 + 123}));
  EXPECT_EQ(draws[5].y, 105);
  EXPECT_EQ(draws[59].y, 150);
  EXPECT_EQ(draws[122].y, 222);
  EXPECT_EQ(draws[194].y, 321);
  // The highest points after the bounces.
  int lowest = 1000;
  // A smaller y is higher on the screen, so the minimum between two hits is the top of the bounce.
  // Each bounce rises 29 pixels above its hit: 105 to 76, 150 to 121, 222 to 193.
  for (size_t i = 6; i < 59; ++i) lowest = std::min(lowest, draws[i].y);
  EXPECT_EQ(lowest, 76);
  lowest = 1000;
  for (size_t i = 60; i < 122; ++i) lowest = std::min(lowest, draws[i].y);
  EXPECT_EQ(lowest, 121);
  lowest = 1000;
  for (size_t i = 123; i < 194; ++i) lowest = std::min(lowest, draws[i].y);
  EXPECT_EQ(lowest, 193);
  // Back at 105 on the way down after the first bounce, without bouncing again.
  EXPECT_EQ(draws[44].y, 105);

  // No drift before the first bounce; 1 pixel a frame after it.
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(draws[i].x, 258) << "update " << i + 1;
  // The drift starts with index 7, two updates after the hit at index 5. The last step of the fall
  // gives the direction taken after the third hit.
  int first = draws[7].x - draws[6].x, third = draws[194].x - draws[193].x;
  EXPECT_EQ(std::abs(first), 1);
  EXPECT_EQ(std::abs(third), 1);
  // This range runs across the second hit at index 59, so that bounce must leave the drift as it
  // was. Only the first and third hits choose a direction.
  for (size_t i = 7; i < 123; ++i) EXPECT_EQ(draws[i].x - draws[i - 1].x, first);
  for (size_t i = 124; i < 195; ++i) EXPECT_EQ(draws[i].x - draws[i - 1].x, third);
  int cup = CupOfLandingX(draws.back().x);
  // The first turn picks the pair of cups and the third picks one within it. Left then right gives
  // 0 + 1 = cup 1; right twice gives 2 + 1 = cup 3.
  EXPECT_EQ(cup, 2 * (first > 0) + (third > 0));

  int64_t landing = 3 + 195;
  EXPECT_EQ(run.State(landing)["roundActive"], 0);
  EXPECT_EQ(run.State(landing)["pieces"], 0);
  // No arrow was pressed, so the chosen cup is still 0. The landing cup is not fixed, and the
  // checks below accept either result as long as sound, money and counts agree.
  bool won = cup == 0;
  EXPECT_EQ(FramesPlaying(run, won ? "sfx/won.wav" : "sfx/out.wav"), (std::vector<int64_t>{landing}));
  EXPECT_EQ(run.State(landing)["money"], won ? 1290 : 900);
  EXPECT_EQ(run.State(landing)["wins"], won ? 1 : 0);
  EXPECT_EQ(run.State(landing)["losses"], won ? 0 : 1);
}

TEST(Round, WinsPay390AndLossesCountAsPlanned) {
  GameRun run = RunGame(PlannedRounds({true, false, true}));
  ASSERT_EQ(run.status, 0) << run.err;
  auto state = run.LastState();
  EXPECT_EQ(state["wins"], 2);
  EXPECT_EQ(state["losses"], 1);
  EXPECT_EQ(state["money"], 1000 - 300 + 2 * 390);
  // That is 2 + 15 = 17 plays. A missing hit or a repeated result sound would change the sum.
  EXPECT_EQ(run.Texts("play").size(), 2 + 3 * 5u) << "music twice, then drop, 3 hits, result";
}

TEST(Round, TheFourCupsLandWhereTheirTurnsLead) {
  // Enough rounds that every pair of turns comes up; each is checked against its cup.
  GameRun run = RunGame(PlannedRounds(std::vector<bool>(12, true)));
  ASSERT_EQ(run.status, 0) << run.err;
  std::set<int> cups;
  for (int cup : LandingCups(run)) {
    EXPECT_GE(cup, 0) << "a landing off every cup's line";
    cups.insert(cup);
  }
  // The set drops repeats, so this asks for four different cups over the twelve rounds.
  EXPECT_EQ(cups.size(), 4u);
  EXPECT_EQ(run.LastState()["wins"], 12);
}

TEST(Round, LosingTheLastCreditsEndsTheGameWithTheEndMusic) {
  // Ten losses at 100 each use up exactly the 1000 starting credits.
  GameRun run = RunGame(PlannedRounds(std::vector<bool>(10, false)) + Frames(2));
  ASSERT_EQ(run.status, 0) << run.err;
  auto out = FramesPlaying(run, "sfx/out.wav");
  ASSERT_EQ(out.size(), 10u);
  int64_t landing = out.back();
  auto state = run.State(landing);
  EXPECT_EQ(state["money"], 0);
  EXPECT_EQ(state["losses"], 10);
  EXPECT_EQ(state["gameOver"], 1);
  EXPECT_EQ(state["pieces"], 0);
  EXPECT_EQ(state["roundActive"], 0);
  std::vector<std::string> music;
  for (const TraceLine& line : run.Lines(landing))
    if (line.word == "stop" || line.word == "play") music.push_back(line.word + " " + line.fields[0]);
  // Order matters here: the running music stops and the end music starts before the sound of the
  // lost round, all within the landing frame.
  EXPECT_EQ(music, (std::vector<std::string>{"stop 3", "play sfx/end.ogg", "play sfx/out.wav"}));
  // The results picture appears one frame later. Index 1 is used because the frame's first line
  // sets the origin.
  EXPECT_EQ(run.Lines(landing + 1)[1].text, std::to_string(landing + 1) + " draw gfx/end.png 0 0 0 2 2 0");
}

TEST(Round, AWinWithNoCreditsLeftPlaysOn) {
  // Nine losses leave 100, and the tenth stake takes the credits to 0 while the skull is still
  // falling. The game may only end once the round is settled, and by then the win has brought 390.
  GameRun run = RunGame(PlannedRounds({false, false, false, false, false, false, false, false,
                                       false, true}));
  ASSERT_EQ(run.status, 0) << run.err;
  auto state = run.LastState();
  EXPECT_EQ(state["money"], 390);
  EXPECT_EQ(state["gameOver"], 0);
}

TEST(Round, NinetyCreditsPayForARoundAndLeaveNothing) {
  // 9 losses leave 100; a win brings 390; 3 losses leave 90.
  std::vector<bool> plan(9, false);
  plan.push_back(true);
  plan.insert(plan.end(), 3, false);
  std::string script = PlannedRounds(plan);
  // Running the script without the last Enter confirms the starting sum. If the plan did not lead
  // to 90, the test stops here instead of blaming the charge.
  GameRun before = RunGame(script);
  ASSERT_EQ(before.LastState()["money"], 90);
  GameRun run = RunGame(script + Press("enter"));
  // A full stake would give 90 - 100 = -10; the credits stop at 0 and the round starts all the
  // same.
  EXPECT_EQ(run.LastState()["money"], 0);
  EXPECT_EQ(run.LastState()["roundActive"], 1);
}

TEST(Board, LeftAndRightWrapAndMoveTheRingFromTheNextFrame) {
  struct Case {
    std::string keys;  // pressed together in one frame
    int cup;
  } cases[] = {{"left", 3}, {"right", 1}, {"left right", 0}, {"right right", 1}};
  // The ring's x for each cup, indexed by cup number. The gaps are 128, 96 and 128, so a position
  // cannot be worked out from a fixed spacing.
  const int ring[] = {40, 168, 264, 392};
  for (const Case& c : cases) {
    std::string script = ToBoard();
    std::istringstream keys(c.keys);
    // No frame is run between the presses, so all of them are read together in frame 3.
    for (std::string key; keys >> key;) script += "press " + key + "\n";
    GameRun run = RunGame(script + Frames(2));
    EXPECT_EQ(run.State(3)["selectedCup"], c.cup) << c.keys;
    EXPECT_EQ(run.State(3)["ringX"], ring[c.cup]) << c.keys;
    bool ringAt = false, ringBefore = false;
    // The size test comes first because a load line can name the same picture with only two
    // fields, and index 2 would then be out of range.
    for (const TraceLine& line : run.Lines(3))
      if (line.fields.size() > 2 && line.fields[0] == "gfx/ring.png") ringBefore = line.fields[2] == "40";
    for (const TraceLine& line : run.Lines(4))
      if (line.fields.size() > 2 && line.fields[0] == "gfx/ring.png")
        ringAt = line.fields[2] == std::to_string(ring[c.cup]);
    EXPECT_TRUE(ringBefore) << "the ring is drawn before the keys are read";
    EXPECT_TRUE(ringAt) << c.keys;
  }
  // Right three times then once more: back to the first cup.
  GameRun run = RunGame(ToBoard() + Press("right") + Press("right") + Press("right") + Press("right"));
  // The four presses have a frame each, so unlike "right right" above every one of them counts: 1,
  // 2, 3, then 0.
  EXPECT_EQ(run.LastState()["selectedCup"], 0);
}

TEST(Board, ArrowsAndDropWhileTheSkullFallsDoNothing) {
  // The presses are read in frames 14 and 15, well inside the fall. The run goes on to frame 204,
  // six frames past the landing in 198, so a press kept for later would have started a second
  // round by then.
  GameRun run = RunGame(ToBoard() + Press("enter") + Frames(10) + "press left\npress enter\n" +
                        Frames(1) + "press space\npress right\n" + Frames(190));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FramesPlaying(run, "sfx/drop.wav").size(), 1u);
  auto last = run.LastState();
  EXPECT_EQ(last["selectedCup"], 0);
  EXPECT_EQ(last["roundActive"], 0) << "the presses were used up, not kept for later";
}

TEST(Board, AnArrowWithADropMovesFirstAndEnterWithSpaceStartsOneRound) {
  // If the drop were handled before the arrow, the skull would already be falling and Right would
  // be ignored, leaving cup 0. A charge for each drop key would leave 800, not 900.
  GameRun run = RunGame(ToBoard() + "press right\npress enter\npress space\n" + Frames(2));
  EXPECT_EQ(run.State(3)["selectedCup"], 1);
  EXPECT_EQ(run.State(3)["money"], 900);
  EXPECT_EQ(FramesPlaying(run, "sfx/drop.wav").size(), 1u);
  EXPECT_EQ(run.State(4)["pieces"], 1);
}

TEST(Board, TheCreditsShowTheChargeFromTheNextFrame) {
  GameRun run = RunGame(ToBoard() + Press("enter") + Frames(1));
  // Joins the font cells of a frame in drawing order. On the board these are only digits, so the
  // result reads as the number on the screen.
  auto fonts = [&](int64_t frame) {
    std::string digits;
    for (const TraceLine& line : run.Lines(frame))
      if (line.word == "draw" && line.fields[0] == "gfx/font.png") digits += line.fields[1];
    return digits;
  };
  // The state already holds 900 after frame 3, but the numbers are drawn before the keys are read.
  EXPECT_EQ(fonts(3), "1000");
  EXPECT_EQ(fonts(4), "900");
}

TEST(Board, EscDuringAFallAbandonsTheRound) {
  GameRun run = RunGame(ToBoard() + Press("enter") + Frames(50) + Press("esc") + Frames(2));
  ASSERT_EQ(run.status, 0) << run.err;
  // Two frames to the board, one for Enter and 50 of falling put the Esc in frame 54, long before
  // the landing in 198.
  int64_t esc = 54;
  auto state = run.State(esc);
  EXPECT_EQ(state["gameOver"], 1);
  EXPECT_EQ(state["pieces"], 0);
  // The stake is not paid back, and the round counts neither as a win nor as a loss.
  EXPECT_EQ(state["money"], 900);
  EXPECT_EQ(state["wins"] + state["losses"], 0);
  EXPECT_EQ(state["roundActive"], 1) << "an abandoned round stays marked until the reset";
  EXPECT_EQ(FramesPlaying(run, "sfx/end.ogg"), (std::vector<int64_t>{esc}));
  EXPECT_TRUE(FramesPlaying(run, "sfx/out.wav").empty());
  EXPECT_TRUE(FramesPlaying(run, "sfx/won.wav").empty());
}

TEST(FrameLoop, ClosingWhileTheSkullFallsEndsAtOnceWithNothingSettled) {
  // The close is taken in frame 24, and the other frames of the script never run. They would have
  // reached the landing in frame 198, so a late exit would show a settled round.
  GameRun run = RunGame(ToBoard() + Press("enter") + Frames(20) + "close\n" + Frames(300));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines.back().text, "24 exit 0");
  EXPECT_EQ(run.LastState()["roundActive"], 1);
}
