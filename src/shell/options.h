// The command line of the game's program. The game takes no arguments; it answers --help
// and --version and refuses anything else, before any window opens.
#pragma once

// Called by main first: -1 where the game is to start (no arguments), or else the exit
// status, the answer or the refusal (one line on standard error) already written.
int AnswerOptions(int argc, char** argv);
