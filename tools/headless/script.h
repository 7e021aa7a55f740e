// The headless runner's command line and script: read and checked whole before the game
// starts, so a bad line stops the run before anything is traced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptCommand {
  enum Kind {
    frame, press, down, up, repeat, wait, maximize, close, suspend, resume,
    mouseEnter, mouseLeave, mouseMove,
  };
  Kind kind;
  int64_t amount = 1;  // frames, milliseconds, moves or the key code
};

struct RunnerOptions {
  int32_t ticks = 1000;
  int desktopWidth = 1024;
  int desktopHeight = 768;
  std::vector<ScriptCommand> script;
};

// Parses argv and reads the script. On a bad option, file or line it gives false and the
// message to print ("line 3: unknown command 'jump'").
bool ReadRunnerOptions(int argc, char** argv, RunnerOptions& options, std::string& error);
// Parses a script's text (exposed for the runner's own tests).
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& script, std::string& error);
