// Scripts that play rounds to a chosen result. The skull's turns come from the random
// sequence, which the play screen's keys do not touch, so a first run tells where each
// round lands and a second run picks the cups that win or lose as wanted.
#pragma once

#include <string>
#include <vector>

#include "runner.h"

// From start-up: one title frame, then Space; the board shows from frame 3.
std::string ToBoard();

// Plays rounds on the board, moving to each cup with Right before dropping, each round
// run to its landing. cup is the cup to choose, current the cup chosen before.
std::string PlayRound(int cup, int& current);

// The cups in which the run's skulls landed, in order.
std::vector<int> LandingCups(const GameRun& run);

// A script from start-up through rounds that are won or lost as asked.
std::string PlannedRounds(const std::vector<bool>& wins, const std::vector<std::string>& args = {});
