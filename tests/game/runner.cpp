#include "runner.h"

#include <sys/wait.h>
#include <unistd.h>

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
    words >> line.frame >> line.word;
    for (std::string field; words >> field;) line.fields.push_back(field);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

GameRun RunGame(const std::string& script, const std::vector<std::string>& args) {
  char pattern[] = "/tmp/quendrel-game-test-XXXXXX";
  fs::path dir = mkdtemp(pattern);
  { std::ofstream(dir / "script") << script; }
  std::string command = Quote(HEADLESS_RUNNER);
  for (const std::string& arg : args) command.append(" ").append(Quote(arg));
  for (auto [redirect, name] : {std::pair{" < ", "script"}, {" > ", "out"}, {" 2> ", "err"}}) {
    command.append(redirect).append(Quote((dir / name).string()));
  }
  GameRun run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.out = ReadFile(dir / "out");
  run.err = ReadFile(dir / "err");
  run.lines = ParseTrace(run.out);
  fs::remove_all(dir);
  return run;
}

std::map<std::string, int64_t> GameRun::State(int64_t frame) const {
  std::map<std::string, int64_t> state;
  for (const TraceLine& line : lines) {
    if (line.frame != frame || line.word != "state") continue;
    for (const std::string& field : line.fields) {
      auto eq = field.find('=');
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

int64_t GameRun::LastFrame() const { return lines.empty() ? 0 : lines.back().frame; }

std::string Frames(int n) { return "frame " + std::to_string(n) + "\n"; }

std::string Press(const std::string& key, int frames) {
  return "press " + key + "\n" + Frames(frames);
}

int CupOfLandingX(int x) {
  switch (x) {
    case 70: return 0;
    case 212: return 1;
    case 304: return 2;
    case 446: return 3;
  }
  return -1;
}
