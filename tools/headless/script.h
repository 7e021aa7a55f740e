// The headless runner's command line and script: read and checked whole before the game
// starts, so a bad line stops the run before anything is traced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ScriptCommand {
  enum Kind {
    frame, press, down, up, repeat, wait, maximize, close, suspend, resume,
    mouseEnter, mouseLeave, mouseMove,
  };
  // What a press, down or up works: a key of the keyboard, a control of a game controller
  // (the key it stands for in `amount`, 0 for none) or one of the fullscreen keys (F11 as
  // 0, Alt+Enter as 1).
  enum Source { keyboard, controller, fullscreenKey };
  Kind kind;
  int64_t amount = 1;  // frames, milliseconds, moves or the key code
  Source source = keyboard;
};

struct RunnerOptions {
  int32_t ticks = 1000;
  int desktopWidth = 1024;
  int desktopHeight = 768;
  std::vector<ScriptCommand> script;
};

// Script text as a message may show it, on one line of a terminal whatever it holds: quoted,
// printable ASCII as it is, a byte order mark named as such, every other byte as \xNN, and
// cut with "…" after 40 characters.
std::string Shown(std::string_view text);

// Takes a script in line by line, adding each command to `script`, until a bad line.
class ScriptReader {
 public:
  // Longer lines are refused without being read to their end.
  static constexpr size_t longestLine = 4096;

  explicit ScriptReader(std::vector<ScriptCommand>& script) : script_(script) {}
  // The next line, without its newline. False, with Error() saying why, when it is bad.
  // A byte order mark that begins the first line is passed over.
  bool Line(std::string_view line);
  // The next line is longer than longestLine: always false.
  bool TooLong();
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& what);

  std::vector<ScriptCommand>& script_;
  int number_ = 0;
  std::string error_;
};

// Parses argv and reads the script. On a bad option, file or line it gives false and the
// message to print ("line 3: unknown command 'jump'").
bool ReadRunnerOptions(int argc, char** argv, RunnerOptions& options, std::string& error);
// Parses a script's text (exposed for the runner's own tests).
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& script, std::string& error);
