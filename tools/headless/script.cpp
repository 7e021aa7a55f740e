/*
 * Turns the runner's arguments and script text into options and a list of commands, or into one
 * message saying what was wrong. Text in memory and text from a descriptor take different loops,
 * but both cut it at newlines and feed a ScriptReader, which drops comments, splits the line into
 * words and has a fresh LineParser fill one ScriptCommand. Errors travel back the same way: the
 * parser words them, the reader puts the line number in front and the loop copies them out.
 * Commands taken before a bad line stay in the caller's vector, so after a false result it may
 * hold part of a script.
 */
#include "script.h"

#include "pad_controls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

// Windows reads files as text unless told otherwise, and hands no descriptor on to the
// programs it starts unless told to.
#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_CLOEXEC
// Zero adds nothing when combined into the flags of open(), so the call needs no platform branch.
#define O_CLOEXEC 0
#endif

namespace {

const std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool ParseInteger(const std::string& text, int64_t lowest, int64_t highest, int64_t& out) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Checking `ptr` against the end makes the whole word count: "12x" fails, as do "", "+5" and a
  // number too big for 64 bits. `out` is written only on success.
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
  // Anything that is not a name must be a code from 1 to 255, so "left" and "37" give the same
  // key.
  return ParseInteger(word, 1, 255, key);
}

// A controller's control or a fullscreen key, which a press, down or up may also name.
bool ParseOtherControl(const std::string& word, ScriptCommand& command) {
  static const std::map<std::string, PadControl> pad = {
      {"pad-a", PadControl::a}, {"pad-b", PadControl::b}, {"pad-x", PadControl::x},
      {"pad-y", PadControl::y}, {"pad-start", PadControl::start}, {"pad-back", PadControl::back},
      {"pad-left", PadControl::left}, {"pad-right", PadControl::right},
  };
  if (auto it = pad.find(word); it != pad.end()) {
    command.source = ScriptCommand::controller;
    command.amount = KeyForPadControl(it->second);
    return true;
  }
  if (word == "f11" || word == "alt-enter") {
    command.source = ScriptCommand::fullscreenKey;
    command.amount = word == "f11" ? 0 : 1;
    return true;
  }
  return false;
}

// Works on the words of one line. `words` must not be empty, because Arity and Parse read words[0]
// unchecked; ScriptReader::Line returns early on a blank line for that reason.
struct LineParser {
  std::vector<std::string> words;
  std::string error;

  bool Fail(const std::string& what) {
    error = what;
    return false;
  }
  bool Arity(size_t least, size_t most) {
    size_t args = words.size() - 1;
    if (args < least) return Fail(Shown(words[0]) + " needs an argument");
    if (args > most) return Fail("too many arguments for " + Shown(words[0]));
    return true;
  }
  // A word that is absent gives `fallback`, so "frame" alone means 1 frame. The fallback itself is
  // not checked against the range.
  bool Number(size_t index, int64_t lowest, int64_t highest, int64_t fallback, int64_t& out) {
    if (index >= words.size()) {
      out = fallback;
      return true;
    }
    if (ParseInteger(words[index], lowest, highest, out)) return true;
    return Fail("bad argument " + Shown(words[index]) + " for " + Shown(words[0]));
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
      // Arity goes first because Number looks at one word only and would let "frame 2 3" pass.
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
      // Keyboard keys are tried first and leave `source` at its default. A failed try leaves
      // `amount` alone, so "f11" or "pad-a" can still be matched below.
      if (ParseKey(words[1], command.amount)) return true;
      // A repeat takes keyboard keys only: "repeat pad-a" ends as a bad key.
      if (command.kind != ScriptCommand::repeat && ParseOtherControl(words[1], command)) return true;
      return Fail("bad key " + Shown(words[1]));
    }
    if (name == "mouse") {
      if (!Arity(1, 2)) return false;
      const std::string& what = words[1];
      if (what == "move") {
        command.kind = ScriptCommand::mouseMove;
        return Number(2, 1, 1000000, 1, command.amount);
      }
      // Arity allowed two arguments for the sake of "move"; the other forms take just one, so
      // "mouse enter 3" is refused here.
      if (words.size() > 2) return Fail("too many arguments for " + Shown("mouse " + what));
      if (what == "enter") command.kind = ScriptCommand::mouseEnter;
      else if (what == "leave") command.kind = ScriptCommand::mouseLeave;
      else return Fail("bad argument " + Shown(what) + " for 'mouse'");
      return true;
    }
    return Fail("unknown command " + Shown(name));
  }
};

}  // namespace

std::string Shown(std::string_view text) {
  constexpr size_t longest = 40;
  std::string shown = "'";
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); ++characters) {
    // Counts source characters, not output length: an escaped byte or a byte order mark is one
    // each. Text of exactly 40 ends the loop before this test and gets no ellipsis.
    if (characters == longest) {
      shown += "\u2026";
      break;
    }
    if (text.substr(at, byteOrderMark.size()) == byteOrderMark) {
      shown += "[byte order mark]";
      at += byteOrderMark.size();
      continue;
    }
    // Where char is signed, a byte such as 0xC3 would be negative and print as \xffffffc3, cut
    // short by the buffer; the cast keeps it to two hex digits.
    const auto byte = static_cast<unsigned char>(text[at++]);
    if (byte >= 0x20 && byte < 0x7f) {
      shown += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    }
  }
  return shown + "'";
}

bool ScriptReader::Line(std::string_view line) {
  // Blank and comment lines count too, so the number in a message matches the script's own lines.
  ++number_;
  if (number_ == 1 && line.substr(0, byteOrderMark.size()) == byteOrderMark) {
    line.remove_prefix(byteOrderMark.size());
  }
  // A '#' cuts the line even inside a word: "wait 5#00" is read as "wait 5".
  if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  LineParser parser;
  // Extraction splits on any whitespace, which also drops the carriage return of a CR LF line end.
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) parser.words.push_back(word);
  if (parser.words.empty()) return true;
  // The kind is a placeholder that Parse replaces; the default amount of 1 and keyboard source
  // stand unless Parse sets them. A command that fails to parse is never added.
  ScriptCommand command{ScriptCommand::frame};
  if (!parser.Parse(command)) return Fail(parser.error);
  script_.push_back(command);
  return true;
}

bool ScriptReader::Fail(const std::string& what) {
  error_ = "line " + std::to_string(number_) + ": " + what;
  return false;
}

bool ScriptReader::TooLong() {
  // Line is not called for an overlong line, so it is counted here.
  ++number_;
  return Fail("longer than " + std::to_string(longestLine) + " bytes");
}

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& script, std::string& error) {
  ScriptReader reader(script);
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A line of 4096 bytes is still parsed, one of 4097 is not. Both calls give false on failure,
    // hence the negations.
    if (line.size() > ScriptReader::longestLine ? !reader.TooLong() : !reader.Line(line)) {
      error = reader.Error();
      return false;
    }
    // The last line may lack a newline; it has been parsed by now.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return true;
}

namespace {

// Reads the script line by line as it comes, so that a bad line stops the reading there:
// an endless stream (a device) ends with the line it cannot be.
bool ReadScript(int fd, const std::string& name, std::vector<ScriptCommand>& script,
                std::string& error) {
  struct stat info {};
  // A directory can often be opened for reading, so it is caught here. If fstat fails, the read
  // below reports its own error.
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    error = "cannot read " + name + ": " + std::strerror(EISDIR);
    return false;
  }
  ScriptReader reader(script);
  // Holds the unfinished line between reads: a block ending in "fra" and the next starting with
  // "me 2" reach the reader as "frame 2".
  std::string line;
  char block[65536];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0) {
      // A signal interrupted the read before any data came, so it is tried again.
      if (errno == EINTR) continue;
      error = "cannot read " + name + ": " + std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    for (std::string_view rest(block, static_cast<size_t>(got)); !rest.empty();) {
      const size_t end = rest.find('\n');
      line.append(rest.substr(0, end));
      // Tested before looking for the newline, so input with no line end stops here instead of
      // filling memory.
      if (line.size() > ScriptReader::longestLine) {
        reader.TooLong();
        error = reader.Error();
        return false;
      }
      if (end == std::string_view::npos) break;
      if (!reader.Line(line)) {
        error = reader.Error();
        return false;
      }
      line.clear();
      rest.remove_prefix(end + 1);
    }
  }
  // Input that ends without a newline leaves its last line here, its length already checked.
  if (!line.empty() && !reader.Line(line)) {
    error = reader.Error();
    return false;
  }
  return true;
}

}  // namespace

bool ReadRunnerOptions(int argc, char** argv, RunnerOptions& options, std::string& error) {
  std::string scriptPath = "-";
  // Kept apart from `scriptPath` because "-" may also be given outright, and a second script after
  // it must still be refused.
  bool haveScript = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--ticks" || arg == "--desktop") {
      if (i + 1 >= argc) {
        error = Shown(arg) + " needs a value";
        return false;
      }
      std::string value = argv[++i];
      if (arg == "--ticks") {
        int64_t ticks = 0;
        if (!ParseInteger(value, INT32_MIN, INT32_MAX, ticks)) {
          error = "bad value " + Shown(value) + " for --ticks";
          return false;
        }
        options.ticks = static_cast<int32_t>(ticks);
      } else {
        auto x = value.find('x');
        int64_t w = 0, h = 0;
        // "800x600" splits at index 3 into 800 and 600. "800x" fails on its empty half, and
        // "800x600x2" because "600x2" is not a whole number.
        if (x == std::string::npos || !ParseInteger(value.substr(0, x), 1, 65535, w) ||
            !ParseInteger(value.substr(x + 1), 1, 65535, h)) {
          error = "bad value " + Shown(value) + " for --desktop";
          return false;
        }
        options.desktopWidth = static_cast<int>(w);
        options.desktopHeight = static_cast<int>(h);
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      error = "unknown option " + Shown(arg);
      return false;
    } else if (haveScript) {
      error = "more than one script given";
      return false;
    } else {
      scriptPath = arg;
      haveScript = true;
    }
  }

  // Reading waits until every argument has passed, so a bad option is reported without touching
  // standard input.
  if (scriptPath == "-") return ReadScript(STDIN_FILENO, "standard input", options.script, error);
  const int fd = open(scriptPath.c_str(), O_RDONLY | O_BINARY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + Shown(scriptPath) + ": " + std::strerror(errno);
    return false;
  }
  // The result is held so that the descriptor is closed whether or not the script was good.
  const bool read = ReadScript(fd, Shown(scriptPath), options.script, error);
  close(fd);
  return read;
}
