// The title screen: Space to play, Esc to quit, glints at the six spots.
#include <gtest/gtest.h>

#include <set>

#include "glints.h"
#include "runner.h"

namespace {
// Joins each trace line's word to its first field only, so "2 draw gfx/title.png 0 0 0 2 2 0"
// becomes "draw gfx/title.png". The frame number, positions and later fields drop out, and a test
// can check the order of drawing without fixing the layout.
std::vector<std::string> Words(const std::vector<TraceLine>& lines) {
  std::vector<std::string> words;
  for (const TraceLine& line : lines) words.push_back(line.word + (line.fields.empty() ? "" : " " + line.fields[0]));
  return words;
}
const std::set<std::pair<int, int>> spots = {{200, 396}, {90, 396}, {160, 328},
                                             {278, 280}, {200, 168}, {56, 182}};
}  // namespace

TEST(Title, SpaceStartsThePlayMusicAndTheBoard) {
  GameRun run = RunGame(Frames(1) + Press("space") + Frames(1));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> frame2;
  for (const TraceLine& line : run.Lines(2)) frame2.push_back(line.text);
  // The title is still drawn in the frame that takes the Space: the state changes after the
  // drawing, so the board first appears in frame 3.
  EXPECT_EQ(frame2, (std::vector<std::string>{
                        "2 origin 64 16", "2 draw gfx/title.png 0 0 0 2 2 0", "2 stop 2",
                        "2 play sfx/song1.ogg 3", "2 flush",
                        "2 state onTitle=0 gameOver=0 money=1000 wins=0 losses=0 selectedCup=0 "
                        "ringX=40 roundActive=0 displayMode=0 smoothImages=0 pieces=0 clock=1033"}));
  EXPECT_EQ(Words(run.Lines(3)),
            (std::vector<std::string>{"origin 64", "draw gfx/play.png", "draw gfx/cups.png",
                                      "draw gfx/ring.png", "draw gfx/font.png", "draw gfx/font.png",
                                      "draw gfx/font.png", "draw gfx/font.png", "state onTitle=0", "end"}));
}

TEST(Title, EscStopsTheMusicAndEndsTheProgramInThatFrame) {
  GameRun run = RunGame(Frames(2) + Press("esc") + Frames(5));
  EXPECT_EQ(run.status, 0);
  auto frame3 = run.Lines(3);
  ASSERT_GE(frame3.size(), 2u);
  // The script holds eight frames, but the trace must break off in the third, with the music
  // stopped before the exit.
  EXPECT_EQ(frame3[frame3.size() - 2].text, "3 stop 2");
  EXPECT_EQ(frame3.back().text, "3 exit 0");
}

TEST(Title, SpaceAndEscTogetherPlayAndSeveralSpacesActOnce) {
  GameRun both = RunGame(Frames(1) + "press space\npress esc\n" + Frames(2));
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.State(2)["onTitle"], 0);
  // Had the Esc outlived the flush in frame 2, the board would have read it in frame 3.
  EXPECT_EQ(both.State(3)["gameOver"], 0) << "the Esc went with the flush";
  EXPECT_EQ(both.lines.back().text, "3 end");

  GameRun many = RunGame(Frames(1) + "press space\npress space\npress space\n" + Frames(2));
  EXPECT_EQ(many.Texts("play").size(), 2u) << "title music, then the play music once";
  // A leftover Space would drop a skull in frame 3 and take 100 from the money.
  EXPECT_EQ(many.State(3)["money"], 1000) << "no round was paid for";
}

TEST(Title, ASpaceHeldIntoTheBoardDropsNothingUntilPressedAgain) {
  GameRun run = RunGame(Frames(1) + "down space\n" + Frames(1) + "repeat space\n" + Frames(3) +
                        "up space\n" + Frames(1) + Press("space"));
  ASSERT_EQ(run.status, 0) << run.err;
  // The key goes down before frame 2, repeats before frame 3 and comes up before frame 6, so none
  // of these may cost anything. The fresh press falls in frame 7, where 1000 becomes 900.
  EXPECT_EQ(run.State(6)["money"], 1000);
  EXPECT_EQ(run.State(7)["money"], 900);
  EXPECT_EQ(run.State(7)["roundActive"], 1);
}

TEST(Title, GlintsShowEachGlareFrameForNineFramesAtTheSixSpots) {
  GameRun run = RunGame(Frames(4000));
  ASSERT_EQ(run.status, 0) << run.err;
  auto draws = GlintDraws(run);
  ASSERT_FALSE(draws.empty());
  std::vector<int> life;
  // 54 entries, one per frame: nine each of 0 and 1, eighteen of 2 in a row, then nine each of 1
  // and 0.
  for (int cell : {0, 1, 2, 2, 1, 0}) life.insert(life.end(), 9, cell);

  std::set<std::pair<int, int>> seen;
  for (const auto& [frame, list] : draws) {
    std::set<std::pair<int, int>> here;
    for (const GlintDraw& d : list) {
      EXPECT_TRUE(spots.count({d.x, d.y})) << "frame " << frame << " at " << d.x << "," << d.y;
      // insert() reports false in second when the spot was already taken in this frame.
      EXPECT_TRUE(here.insert({d.x, d.y}).second) << "two glints on one spot, frame " << frame;
      seen.insert({d.x, d.y});
    }
    EXPECT_LE(list.size(), 6u);
  }
  int checked = 0;
  for (const GlintBirth& b : GlintBirths(run)) {
    // A glint born near the end is cut off before its 54 frames are over. One born in frame 3939
    // is still checked, one from 3940 is not.
    if (b.frame + 60 >= 4000) continue;
    EXPECT_EQ(GlintCells(run, b.frame, b.x, b.y), life) << "glint from frame " << b.frame;
    ++checked;
  }
  EXPECT_GE(checked, 10);
  EXPECT_EQ(seen, spots) << "over 4000 frames every spot sparkles";
}

TEST(Title, ALateFrameTakesOneStepAndTheNextWaitsFromIt) {
  GameRun first = RunGame(Frames(2000));
  auto draws = GlintDraws(first);
  ASSERT_FALSE(draws.empty());
  GlintBirth glint = GlintBirths(first).front();
  // The birth frame counts as the glint's first, so born + 2 frames cover its first three and the
  // wait falls just before the fourth.
  int64_t born = glint.frame;
  // The same run again, with the glint's 4th frame arriving 400 ms late: the random
  // draws do not depend on time, so the glint is born in the same frame.
  GameRun late = RunGame(Frames(static_cast<int>(born) + 2) + "wait 400\n" + Frames(100));
  std::vector<int> cells = GlintCells(late, born, glint.x, glint.y);
  // Frame 0 shows in the glint's first four frames; the late fourth takes the step at once
  // and is shown without waiting, so frame 1 takes ten frames to reach its 150 ms.
  std::vector<int> expected(4, 0);
  expected.insert(expected.end(), 10, 1);
  // 4 + 10 + 4 * 9 makes 50 frames instead of 54: the late step cuts five from frame 0 and adds
  // one to frame 1.
  for (int cell : {2, 2, 1, 0}) expected.insert(expected.end(), 9, cell);
  EXPECT_EQ(cells, expected);
}

TEST(Title, TheGameClockCarriesOnAcrossTheCounterWrap) {
  // The start value lies 1648 below 2^31 (2147483648), so the wrap comes early and leaves many
  // later glints to compare.
  GameRun run = RunGame(Frames(3000), {"--ticks", "2147482000"});
  ASSERT_EQ(run.status, 0) << run.err;
  int64_t wrapped = 0;
  for (const TraceLine& line : run.Words("state")) {
    // The clock is traced as a signed number, so the first negative value marks the wrap.
    if (run.State(line.frame)["clock"] < 0) { wrapped = line.frame; break; }
  }
  ASSERT_GT(wrapped, 0) << "the counter should pass 2^31 during the run";
  std::vector<int> life;
  for (int cell : {0, 1, 2, 2, 1, 0}) life.insert(life.end(), 9, cell);
  int checked = 0;
  for (const GlintBirth& b : GlintBirths(run)) {
    // A glint lives 54 frames, so one born up to 40 frames before the wrap is still showing when
    // it comes.
    if (b.frame < wrapped - 40 || b.frame > wrapped + 1000) continue;
    std::vector<int> cells = GlintCells(run, b.frame, b.x, b.y);
    if (b.frame > wrapped) {
      EXPECT_EQ(cells, life) << "glint from frame " << b.frame;
    } else {
      // The wrap turns the clock back by one frame's time once: the glint that lives
      // across it shows one of its frames a little longer, and still runs its course.
      std::vector<int> runs;
      // Keeps one entry per unbroken run of a cell. The two middle 2s merge, hence five entries,
      // not six.
      for (int cell : cells) if (runs.empty() || runs.back() != cell) runs.push_back(cell);
      EXPECT_EQ(runs, (std::vector<int>{0, 1, 2, 1, 0})) << "glint from frame " << b.frame;
      EXPECT_GE(cells.size(), life.size());
      EXPECT_LE(cells.size(), life.size() + 2);
    }
    ++checked;
  }
  EXPECT_GT(checked, 3);
}
