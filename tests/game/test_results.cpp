// The results screen: the counts, the win rate, glints over the treasure, the reset.
#include <gtest/gtest.h>

#include "glints.h"
#include "rounds.h"
#include "runner.h"

namespace {

// The digit cells drawn in a frame on the row at y.
std::vector<int> Row(const GameRun& run, int64_t frame, int y) {
  // Returns the cells from left to right in drawing order, or an empty list when nothing was drawn
  // on that row. The word and the picture are tested before std::stoi, so lines of other kinds are
  // never converted to numbers.
  std::vector<int> cells;
  int x = 308;
  for (const TraceLine& line : run.Lines(frame)) {
    if (line.word != "draw" || line.fields[0] != "gfx/font.png" || std::stoi(line.fields[3]) != y) {
      continue;
    }
    EXPECT_EQ(std::stoi(line.fields[2]), x) << "characters 16 pixels apart from x 308";
    x += 16;
    cells.push_back(std::stoi(line.fields[1]));
  }
  return cells;
}

// Turns expected text into font cells: a digit is its own cell and the percent sign is cell 10, so
// "66%" becomes 6, 6, 10. Other characters have no cell here.
std::vector<int> Cells(const std::string& text) {
  std::vector<int> cells;
  for (char c : text) cells.push_back(c == '%' ? 10 : c - '0');
  return cells;
}

// Wins come first so that the credits last. With 21 losses at the front, the 1000 credits would be
// gone after ten rounds and the game would end before the plan did.
std::vector<bool> Plan(int wins, int losses) {
  std::vector<bool> plan(static_cast<size_t>(wins), true);
  plan.insert(plan.end(), static_cast<size_t>(losses), false);
  return plan;
}

}  // namespace

// The rate is cut to a whole number, not rounded: 2 of 3 is 66.67 and shows 66%. No rounds at all
// must give 0% without dividing by zero. The 29 of 50 case is exactly 58%, but in double
// arithmetic 0.58 * 100 falls just under 58, so plain truncation would show 57%.
TEST(Results, ShowWinsLossesCreditsAndTheWholePercentage) {
  struct Case {
    int wins, losses;
    std::string rate;
  } cases[] = {{0, 0, "0%"}, {2, 1, "66%"}, {1, 2, "33%"}, {3, 0, "100%"}, {0, 5, "0%"},
               {29, 21, "58%"}};
  for (const Case& c : cases) {
    GameRun run = RunGame(PlannedRounds(Plan(c.wins, c.losses)) + Press("esc") + Frames(1));
    ASSERT_EQ(run.status, 0) << run.err;
    int64_t shown = run.LastFrame();  // the frame after the Esc
    auto state = run.State(shown);
    ASSERT_EQ(state["gameOver"], 1);
    ASSERT_EQ(state["wins"], c.wins);
    ASSERT_EQ(state["losses"], c.losses);
    // Every round costs 100 and a win pays 390. Two wins and a loss give 1000 + 780 - 300 = 1480.
    int64_t money = 1000 + 390 * c.wins - 100 * (c.wins + c.losses);
    EXPECT_EQ(Row(run, shown, 90), Cells(std::to_string(c.wins)));
    EXPECT_EQ(Row(run, shown, 150), Cells(std::to_string(c.losses)));
    EXPECT_EQ(Row(run, shown, 210), Cells(std::to_string(money)));
    EXPECT_EQ(Row(run, shown, 270), Cells(c.rate)) << c.wins << " won, " << c.losses << " lost";
  }
}

// The script first disturbs what the reset has to restore: Right moves the ring off the first cup,
// Enter pays for a round, and Esc abandons it 30 frames into the fall. In the third case both keys
// arrive in one frame, and the second must not go on to start the board from the title.
TEST(Results, SpaceOrEscStartAFreshGameOnTheTitleOnce) {
  for (std::string keys : {"press space\n", "press esc\n", "press esc\npress space\n"}) {
    GameRun run = RunGame(ToBoard() + Press("right") + Press("enter") + Frames(30) + Press("esc") +
                          Frames(3) + keys + Frames(2));
    ASSERT_EQ(run.status, 0) << run.err;
    // The keys are read in the first of the two closing frames. The second is there to show what
    // is drawn afterwards.
    int64_t reset = run.LastFrame() - 1;
    auto state = run.State(reset);
    EXPECT_EQ(state["onTitle"], 1) << keys;
    EXPECT_EQ(state["gameOver"], 0);
    EXPECT_EQ(state["money"], 1000);
    EXPECT_EQ(state["selectedCup"], 0);
    EXPECT_EQ(state["ringX"], 40);
    EXPECT_EQ(state["roundActive"], 0);
    EXPECT_EQ(state["wins"] + state["losses"], 0);
    EXPECT_EQ(state["pieces"], 0);
    std::vector<std::string> titles;
    for (const TraceLine& line : run.Words("play"))
      if (line.fields[0] == "sfx/title.ogg") titles.push_back(line.text);
    EXPECT_EQ(titles.size(), 2u) << "start-up, then one reset: " << keys;
    EXPECT_EQ(run.Lines(reset + 1)[1].fields[0], "gfx/title.png");
  }
}

TEST(Results, EscInTheFrameTheLastCreditsGoResetsAtOnce) {
  std::string script = PlannedRounds(std::vector<bool>(10, false));
  // The last round's final frame is the landing: press Esc for it.
  auto cut = script.rfind("frame 195\n");
  // Without this check a missing match would leave the whole script in place, since substr up to
  // npos cuts nothing off.
  ASSERT_NE(cut, std::string::npos);
  // The last fall is split into 194 frames and 1, so the Esc is read in the landing frame itself.
  // The loss is settled first, which ends the game, and the same Esc then counts as a key on the
  // results screen. Read before the landing, it would have ended the game from the board and left
  // onTitle at 0.
  script = script.substr(0, cut) + "frame 194\npress esc\nframe 1\n" + Frames(1);
  GameRun run = RunGame(script);
  ASSERT_EQ(run.status, 0) << run.err;
  int64_t landing = run.LastFrame() - 1;
  EXPECT_EQ(run.State(landing)["onTitle"], 1);
  EXPECT_EQ(run.State(landing)["losses"], 0) << "reset in the landing frame";
  for (const TraceLine& line : run.Words("draw")) EXPECT_NE(line.fields[0], "gfx/end.png");
}

TEST(Results, ADropInTheFrameTheGameEndsDoesNotStartARound) {
  std::string script = PlannedRounds(std::vector<bool>(10, false));
  auto cut = script.rfind("frame 195\n");
  // Enter and Left wait for the landing frame, where the tenth loss ends the game. The 60 frames
  // after it give a wrongly started round time to show.
  script = script.substr(0, cut) + "frame 194\npress enter\npress left\nframe 1\n" + Frames(60);
  GameRun run = RunGame(script);
  ASSERT_EQ(run.status, 0) << run.err;
  auto state = run.LastState();
  EXPECT_EQ(state["gameOver"], 1);
  EXPECT_EQ(state["money"], 0);
  EXPECT_EQ(state["roundActive"], 0);
  EXPECT_EQ(state["pieces"] > 0, false) << "no skull falls on the results screen";
  // The landing is 60 frames before the last one, so 61 back is the frame before Left was pressed.
  EXPECT_EQ(state["selectedCup"], run.State(run.LastFrame() - 61)["selectedCup"]);
}

TEST(Results, ASpaceHeldAcrossTheResetStaysOnTheTitle) {
  // The fresh Space in frame 6 resets to the title. The repeats that follow come from the same
  // held key; taken as new presses, they would start the board and add a fifth piece of music.
  GameRun run = RunGame(ToBoard() + Press("esc") + Frames(2) + "down space\n" + Frames(1) +
                        "repeat space\nrepeat space\n" + Frames(5));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.LastState()["onTitle"], 1);
  EXPECT_EQ(run.Texts("play").size(), 4u) << "title, play, end, title music";
}

TEST(Results, GlintsSparkleInTheTreasureBand) {
  GameRun run = RunGame(ToBoard() + Press("esc") + Frames(3000));
  ASSERT_EQ(run.status, 0) << run.err;
  auto births = GlintBirths(run);
  ASSERT_GE(births.size(), 10u);
  std::vector<int> life;
  // A glint shows cells 0, 1, 2, 2, 1, 0 for nine frames each, 54 frames in all.
  for (int cell : {0, 1, 2, 2, 1, 0}) life.insert(life.end(), 9, cell);
  for (const GlintBirth& b : births) {
    // Glints born too near the end of the run are cut short, so their full life is not compared.
    // Their position is still checked.
    if (b.frame + 60 < run.LastFrame()) {
      EXPECT_EQ(GlintCells(run, b.frame, b.x, b.y), life);
    }
    EXPECT_GE(b.x, 200);
    EXPECT_LE(b.x, 312);
    EXPECT_GE(b.y, 342);
    EXPECT_LE(b.y, 390);
  }
  // Glints are drawn after the numbers.
  for (const auto& [frame, draws] : GlintDraws(run)) {
    auto lines = run.Lines(frame);
    // Keeping the last number and the first glint means one comparison covers every pair in the
    // frame. lines.size() stands for "no glint yet" and lies past any real index.
    size_t lastFont = 0, firstGlare = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].word != "draw") continue;
      if (lines[i].fields[0] == "gfx/font.png") lastFont = i;
      if (lines[i].fields[0] == "gfx/glare.png" && firstGlare == lines.size()) firstGlare = i;
    }
    EXPECT_LT(lastFont, firstGlare) << "frame " << frame;
  }
}
