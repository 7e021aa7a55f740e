// Which screen shows: onTitle and gameOver together name it.
#pragma once

#include <cstdint>

enum class Screen { title, play, results, none };

// Tested in the frame loop's order: the title whenever onTitle is 1, the board while both
// are 0, the results while gameOver is 1. The game never makes the pair that is left.
constexpr Screen ScreenOf(int32_t onTitle, int32_t gameOver) {
  if (onTitle == 1) return Screen::title;
  if (onTitle == 0 && gameOver == 0) return Screen::play;
  if (gameOver == 1) return Screen::results;
  return Screen::none;
}
