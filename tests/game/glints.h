// Reading glints back from a trace: every glare draw, grouped by frame.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "runner.h"

struct GlintDraw {
  int x, y, cell;
};

// Frame number -> the glare frames drawn in it, in drawing order.
std::map<int64_t, std::vector<GlintDraw>> GlintDraws(const GameRun& run);

struct GlintBirth {
  int64_t frame;  // the first frame that draws it
  int x, y;
};
// Every glint in the order of its first drawing.
std::vector<GlintBirth> GlintBirths(const GameRun& run);

// For a glint first drawn at (x, y) in `first`, the cells it showed frame by frame until
// it was last drawn there.
std::vector<int> GlintCells(const GameRun& run, int64_t first, int x, int y);
