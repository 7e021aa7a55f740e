// The three screens, run once a frame while they show, and their key branches.
#pragma once

void TitleScreen();
void PlayScreen();
void ResultsScreen();

// Esc on the title: the music stops and the program ends.
[[noreturn]] void QuitFromTitle();
// Esc on the board: off to the results, any falling skull abandoned.
void LeaveBoard();
// Back to the title with a fresh game.
void ResetGame();
