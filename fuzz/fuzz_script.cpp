// A headless runner script as anyone may write it, or as a file that is no script at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script.h"

namespace {

// One line of plain text: printable ASCII, and the ellipsis that cuts long words.
bool PrintableOnOneLine(std::string_view text) {
  constexpr std::string_view ellipsis = "\u2026";
  for (size_t at = 0; at < text.size();) {
    if (text.substr(at, ellipsis.size()) == ellipsis) {
      at += ellipsis.size();
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[at++]);
    if (byte < 0x20 || byte >= 0x7f) return false;
  }
  return true;
}

bool InItsRange(const ScriptCommand& c) {
  switch (c.kind) {
    case ScriptCommand::frame: return c.amount >= 1 && c.amount <= 1000000000;
    case ScriptCommand::wait: return c.amount >= 0 && c.amount <= 86400000;
    case ScriptCommand::mouseMove: return c.amount >= 1 && c.amount <= 1000000;
    case ScriptCommand::press:
    case ScriptCommand::down:
    case ScriptCommand::up:
    case ScriptCommand::repeat:
      // A controller's control stands for a key or none; the fullscreen keys are F11 (0) and
      // Alt+Enter (1); only the keyboard's keys repeat.
      switch (c.source) {
        case ScriptCommand::keyboard: return c.amount >= 1 && c.amount <= 255;
        case ScriptCommand::controller: return c.kind != ScriptCommand::repeat && c.amount >= 0 && c.amount <= 255;
        case ScriptCommand::fullscreenKey: return c.kind != ScriptCommand::repeat && (c.amount == 0 || c.amount == 1);
      }
      return false;
    default: return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptCommand> script;
  std::string error;
  if (!ParseScript(text, script, error)) {
    if (error.rfind("line ", 0) != 0 || !PrintableOnOneLine(error)) __builtin_trap();
    return 0;
  }
  // A command a line at most.
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (script.size() > lines) __builtin_trap();
  for (const ScriptCommand& command : script) {
    if (!InItsRange(command)) __builtin_trap();
  }
  return 0;
}
