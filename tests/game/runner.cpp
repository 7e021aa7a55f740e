/*
 * Writes a script to a temporary folder, runs the headless program on it through the shell and
 * parses its standard output into lines of frame, word and fields, which the GameRun queries then
 * filter. When the environment names a second runner, the same script goes through it too and
 * differences become test failures, but callers get the first run.
 */
#include "runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  // Inside single quotes the shell takes everything as it stands except the quote itself, so each
  // one closes the string, adds an escaped quote and opens the string again.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::vector<TraceLine> ParseTrace(const std::string& out) {
  std::vector<TraceLine> lines;
  std::istringstream in(out);
  for (std::string text; std::getline(in, text);) {
    std::istringstream words(text);
    TraceLine line;
    line.text = text;
    // A line that does not begin with a number fails here: frame is 0, word and fields stay empty,
    // and only text keeps what was printed.
    words >> line.frame >> line.word;
    for (std::string field; words >> field;) line.fields.push_back(field);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

namespace {

// Runs PROGRAM (a shell command) with the script on standard input.
GameRun Run(const std::string& program, const std::string& script,
            const std::vector<std::string>& args) {
  char pattern[] = "/tmp/quendrel-game-test-XXXXXX";
  // mkdtemp writes the final name into the array itself, so the pattern must be a writable buffer.
  fs::path dir = mkdtemp(pattern);
  { std::ofstream(dir / "script", std::ios::binary) << script; }
  std::string command = program;
  for (const std::string& arg : args) command.append(" ").append(Quote(arg));
  for (auto [redirect, name] : {std::pair{" < ", "script"}, {" > ", "out"}, {" 2> ", "err"}}) {
    command.append(redirect).append(Quote((dir / name).string()));
  }
  GameRun run;
  int raw = std::system(command.c_str());
  // system() gives a wait status. Death by signal is reported as a shell does it, so signal 11
  // becomes 139 whether the shell or its child died.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.out = ReadFile(dir / "out");
  run.err = ReadFile(dir / "err");
  run.lines = ParseTrace(run.out);
  fs::remove_all(dir);
  return run;
}

// Where two outputs part: the first line that differs, from each.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string l, r;
  for (int line = 1;; ++line) {
    const bool moreLeft = static_cast<bool>(std::getline(left, l));
    const bool moreRight = static_cast<bool>(std::getline(right, r));
    // getline drops the newline, so outputs that differ only in whether their last line ends with
    // one get here.
    if (!moreLeft && !moreRight) return "only in their line ends";
    if (!moreLeft || !moreRight || l != r) {
      return "line " + std::to_string(line) + ": '" + (moreLeft ? l : "<end>") + "' against '" +
             (moreRight ? r : "<end>") + "'";
    }
  }
}

}  // namespace

// QUENDREL_OTHER_RUNNER names another build of the runner as a shell command (the Windows
// one under Wine): every script then runs through both, which must agree byte for byte.
GameRun RunGame(const std::string& script, const std::vector<std::string>& args) {
  GameRun run = Run(Quote(HEADLESS_RUNNER), script, args);
  // Unset and empty both mean no second run. This command goes in unquoted, unlike the path above,
  // so the shell can split it into words.
  if (const char* other = std::getenv("QUENDREL_OTHER_RUNNER"); other && *other) {
    const GameRun theirs = Run(other, script, args);
    EXPECT_EQ(run.status, theirs.status) << "exit status of " << other;
    if (run.out != theirs.out) {
      ADD_FAILURE() << other << " traces otherwise, at " << FirstDifference(run.out, theirs.out);
    }
    if (run.err != theirs.err) {
      ADD_FAILURE() << other << " reports otherwise, at " << FirstDifference(run.err, theirs.err);
    }
  }
  return run;
}

std::map<std::string, int64_t> GameRun::State(int64_t frame) const {
  std::map<std::string, int64_t> state;
  for (const TraceLine& line : lines) {
    if (line.frame != frame || line.word != "state") continue;
    for (const std::string& field : line.fields) {
      auto eq = field.find('=');
      // Several state lines in one frame are merged, and the later value of a name wins.
      state[field.substr(0, eq)] = std::stoll(field.substr(eq + 1));
    }
  }
  return state;
}

std::map<std::string, int64_t> GameRun::LastState() const {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->word == "state") return State(it->frame);
  }
  return {};
}

std::vector<TraceLine> GameRun::Lines(int64_t frame) const {
  std::vector<TraceLine> out;
  for (const TraceLine& line : lines) {
    if (line.frame == frame) out.push_back(line);
  }
  return out;
}

std::vector<TraceLine> GameRun::Words(const std::string& word) const {
  std::vector<TraceLine> out;
  for (const TraceLine& line : lines) {
    if (line.word == word) out.push_back(line);
  }
  return out;
}

std::vector<std::string> GameRun::Texts(const std::string& word) const {
  std::vector<std::string> out;
  for (const TraceLine& line : Words(word)) out.push_back(line.text);
  return out;
}

// 0 stands for an empty trace as well as for one that ends in frame 0.
int64_t GameRun::LastFrame() const { return lines.empty() ? 0 : lines.back().frame; }

std::string Frames(int n) { return "frame " + std::to_string(n) + "\n"; }

std::string Press(const std::string& key, int frames) {
  return "press " + key + "\n" + Frames(frames);
}

// An x that is none of the four positions gives -1, not the nearest cup.
int CupOfLandingX(int x) {
  switch (x) {
    case 70: return 0;
    case 212: return 1;
    case 304: return 2;
    case 446: return 3;
  }
  return -1;
}
