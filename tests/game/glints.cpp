/*
 * Picks one picture's draws out of the trace, groups them by frame and follows positions from
 * frame to frame. A position not drawn in the frame just before counts as a birth, and its cells
 * are collected until the first frame that lacks it.
 */
#include "glints.h"

#include <algorithm>

std::map<int64_t, std::vector<GlintDraw>> GlintDraws(const GameRun& run) {
  std::map<int64_t, std::vector<GlintDraw>> draws;
  for (const TraceLine& line : run.Words("draw")) {
    if (line.fields[0] != "gfx/glare.png") continue;
    // The trace puts the cell before the position: fields 1, 2, 3 are cell, x, y.
    draws[line.frame].push_back(
        {std::stoi(line.fields[2]), std::stoi(line.fields[3]), std::stoi(line.fields[1])});
  }
  return draws;
}

std::vector<GlintBirth> GlintBirths(const GameRun& run) {
  auto draws = GlintDraws(run);
  std::vector<GlintBirth> births;
  for (const auto& [frame, list] : draws) {
    auto before = draws.find(frame - 1);
    for (const GlintDraw& d : list) {
      // The cell may change between frames, so only the position is compared; a position missing
      // for one frame is born again.
      bool continues = before != draws.end() &&
                       std::any_of(before->second.begin(), before->second.end(),
                                   [&](const GlintDraw& p) { return p.x == d.x && p.y == d.y; });
      if (!continues) births.push_back({frame, d.x, d.y});
    }
  }
  return births;
}

std::vector<int> GlintCells(const GameRun& run, int64_t first, int x, int y) {
  auto draws = GlintDraws(run);
  std::vector<int> cells;
  for (int64_t frame = first;; ++frame) {
    auto it = draws.find(frame);
    if (it == draws.end()) break;
    bool seen = false;
    for (const GlintDraw& d : it->second) {
      if (d.x == x && d.y == y) {
        cells.push_back(d.cell);
        seen = true;
        break;
      }
    }
    if (!seen) break;
  }
  return cells;
}
