#include "script.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

bool ParseInteger(const std::string& text, int64_t lowest, int64_t highest, int64_t& out) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < lowest || value > highest) return false;
  out = value;
  return true;
}

bool ParseKey(const std::string& word, int64_t& key) {
  static const std::map<std::string, int64_t> names = {
      {"space", 32}, {"enter", 13}, {"esc", 27}, {"left", 37}, {"right", 39}, {"f1", 112},
  };
  if (auto it = names.find(word); it != names.end()) {
    key = it->second;
    return true;
  }
  return ParseInteger(word, 1, 255, key);
}

struct LineParser {
  std::vector<std::string> words;
  std::string error;

  bool Fail(const std::string& what) {
    error = what;
    return false;
  }
  bool Arity(size_t least, size_t most) {
    size_t args = words.size() - 1;
    if (args < least) return Fail("'" + words[0] + "' needs an argument");
    if (args > most) return Fail("too many arguments for '" + words[0] + "'");
    return true;
  }
  bool Number(size_t index, int64_t lowest, int64_t highest, int64_t fallback, int64_t& out) {
    if (index >= words.size()) {
      out = fallback;
      return true;
    }
    if (ParseInteger(words[index], lowest, highest, out)) return true;
    return Fail("bad argument '" + words[index] + "' for '" + words[0] + "'");
  }

  bool Parse(ScriptCommand& command) {
    const std::string& name = words[0];
    static const std::map<std::string, ScriptCommand::Kind> plain = {
        {"maximize", ScriptCommand::maximize}, {"close", ScriptCommand::close},
        {"suspend", ScriptCommand::suspend}, {"resume", ScriptCommand::resume},
    };
    static const std::map<std::string, ScriptCommand::Kind> keyed = {
        {"press", ScriptCommand::press}, {"down", ScriptCommand::down},
        {"up", ScriptCommand::up}, {"repeat", ScriptCommand::repeat},
    };
    if (name == "frame") {
      command.kind = ScriptCommand::frame;
      return Arity(0, 1) && Number(1, 1, 1000000000, 1, command.amount);
    }
    if (name == "wait") {
      command.kind = ScriptCommand::wait;
      return Arity(1, 1) && Number(1, 0, 86400000, 0, command.amount);
    }
    if (auto it = plain.find(name); it != plain.end()) {
      command.kind = it->second;
      return Arity(0, 0);
    }
    if (auto it = keyed.find(name); it != keyed.end()) {
      command.kind = it->second;
      if (!Arity(1, 1)) return false;
      if (ParseKey(words[1], command.amount)) return true;
      return Fail("bad key '" + words[1] + "'");
    }
    if (name == "mouse") {
      if (!Arity(1, 2)) return false;
      const std::string& what = words[1];
      if (what == "move") {
        command.kind = ScriptCommand::mouseMove;
        return Number(2, 1, 1000000, 1, command.amount);
      }
      if (words.size() > 2) return Fail("too many arguments for 'mouse " + what + "'");
      if (what == "enter") command.kind = ScriptCommand::mouseEnter;
      else if (what == "leave") command.kind = ScriptCommand::mouseLeave;
      else return Fail("bad argument '" + what + "' for 'mouse'");
      return true;
    }
    return Fail("unknown command '" + name + "'");
  }
};

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& script, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    LineParser parser;
    std::istringstream in(line);
    for (std::string word; in >> word;) parser.words.push_back(word);
    if (parser.words.empty()) continue;
    ScriptCommand command{ScriptCommand::frame};
    if (!parser.Parse(command)) {
      error = "line " + std::to_string(number) + ": " + parser.error;
      return false;
    }
    script.push_back(command);
  }
  return true;
}

bool ReadRunnerOptions(int argc, char** argv, RunnerOptions& options, std::string& error) {
  std::string scriptPath = "-";
  bool haveScript = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--ticks" || arg == "--desktop") {
      if (i + 1 >= argc) {
        error = "'" + arg + "' needs a value";
        return false;
      }
      std::string value = argv[++i];
      if (arg == "--ticks") {
        int64_t ticks = 0;
        if (!ParseInteger(value, INT32_MIN, INT32_MAX, ticks)) {
          error = "bad value '" + value + "' for --ticks";
          return false;
        }
        options.ticks = static_cast<int32_t>(ticks);
      } else {
        auto x = value.find('x');
        int64_t w = 0, h = 0;
        if (x == std::string::npos || !ParseInteger(value.substr(0, x), 1, 65535, w) ||
            !ParseInteger(value.substr(x + 1), 1, 65535, h)) {
          error = "bad value '" + value + "' for --desktop";
          return false;
        }
        options.desktopWidth = static_cast<int>(w);
        options.desktopHeight = static_cast<int>(h);
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      error = "unknown option '" + arg + "'";
      return false;
    } else if (haveScript) {
      error = "more than one script given";
      return false;
    } else {
      scriptPath = arg;
      haveScript = true;
    }
  }

  std::ostringstream text;
  if (scriptPath == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) {
      error = "cannot read " + scriptPath + ": " + std::strerror(errno);
      return false;
    }
    text << file.rdbuf();
  }
  return ParseScript(text.str(), options.script, error);
}
