/*
 * Builds scripts by trial: a script is played with spare rounds at its end, the landings are read
 * from its trace, and the script is built again with cups that match or miss them, until enough
 * landings are known.
 */
#include "rounds.h"

#include <algorithm>

std::string ToBoard() { return Frames(1) + Press("space"); }

std::string PlayRound(int cup, int& current) {
  std::string script;
  while (current != cup) {
    // From cup 3 to cup 1 this presses twice, 3 to 0 to 1.
    script += Press("right");
    current = (current + 1) % 4;
  }
  return script + Press("enter") + Frames(195);
}

std::vector<int> LandingCups(const GameRun& run) {
  std::vector<int> cups;
  for (const TraceLine& line : run.Words("draw")) {
    if (line.fields[0] == "gfx/skull.png" && line.fields[3] == "321") {
      cups.push_back(CupOfLandingX(std::stoi(line.fields[2])));
    }
  }
  return cups;
}

std::string PlannedRounds(const std::vector<bool>& wins, const std::vector<std::string>& args) {
  std::vector<int> landings;
  for (;;) {
    std::string script = ToBoard();
    int current = 0;
    size_t known = std::min(landings.size(), wins.size());
    for (size_t i = 0; i < known; ++i) {
      script += PlayRound(wins[i] ? landings[i] : (landings[i] + 1) % 4, current);
    }
    if (landings.size() >= wins.size()) return script;
    for (int probe = 0; probe < 5; ++probe) script += PlayRound(current, current);
    std::vector<int> found = LandingCups(RunGame(script, args));
    // Without a new landing the next pass would build the same script again and loop forever.
    if (found.size() <= landings.size()) return script;  // the game ended early
    landings = found;
  }
}
