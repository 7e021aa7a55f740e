// The game's state as the trace shows it once a frame.
#pragma once

#include <string>

// "onTitle=1 gameOver=0 … clock=1016", the fields of the frame's state line.
std::string StateFields();
