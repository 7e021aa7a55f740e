/*
 * Answers the command line before the platform is brought up, writing one text and handing main an
 * exit status, or -1 to let the game start. A lone --help or --version is answered on standard
 * output with status 0, and other arguments are refused on standard error with status 2. A refused
 * argument is first made printable, character by character, and both kinds of text leave through
 * one writer that turns a failed write into status 1.
 */
#include "shell/options.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform.h"

namespace {

constexpr const char* usage =
    "Usage: quendrel\n"
    "       quendrel --help | --version\n"
    "\n"
    "Varnhold: Quendrel, a small arcade game of chance. You start with 1000 credits; each\n"
    "round costs 100, a skull falls through the pegs into one of four cups, and a hit on\n"
    "the cup you chose pays 390. The game takes no arguments: it opens its 640 x 480\n"
    "window, and maximising the window (or F11, or Alt+Enter) switches to fullscreen.\n"
    "\n"
    "Controls:\n"
    "  Space        on the title: play; on the board: pay for a round and drop the skull;\n"
    "               on the results: a new game\n"
    "  Enter        on the board: pay for a round and drop the skull\n"
    "  Left, Right  on the board: choose a cup\n"
    "  Esc          in fullscreen: back to the window; on the title: quit;\n"
    "               on the board: the results; on the results: a new game\n"
    "  F1           crisp or smoothed pictures\n"
    "  M            sound off or on\n"
    "  F11, Alt+Enter  in the window: fullscreen; in fullscreen: back to the window\n"
    "\n"
    "A game controller plays as the keys: A and Start are Space, B and Back are Esc,\n"
    "Y is F1, the d-pad and the left stick are Left and Right. A controller SDL has no\n"
    "mapping for can be mapped in gamecontrollerdb.txt beside the program.\n"
    "\n";

// How many bytes of `text` from `at` make one character of UTF-8 (no overlong form, no
// surrogate, nothing past U+10FFFF); 0 where they make none.
size_t Utf8Length(const std::string_view text, size_t at) {
  // Past the end this gives 0, which is no continuation byte, so a character cut short by the end
  // of the text fails the loop below instead of being read beyond it.
  const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  const unsigned first = byte(at);
  if (first < 0x80) return 1;
  // Bytes 80 to bf only continue a character, c0 and c1 could only begin overlong forms, and f5
  // upwards would pass U+10FFFF: all get 0.
  const size_t length = first >= 0xc2 && first <= 0xdf ? 2 : first >= 0xe0 && first <= 0xef ? 3
                        : first >= 0xf0 && first <= 0xf4 ? 4 : 0;
  if (length == 0) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
  }
  const unsigned second = byte(at + 1);
  // The lead byte alone can't rule these out: ed a0 80 has the right shape but would be the
  // surrogate U+D800.
  if ((first == 0xe0 && second < 0xa0) || (first == 0xed && second > 0x9f) || (first == 0xf0 && second < 0x90) ||
      (first == 0xf4 && second > 0x8f)) {
    return 0;
  }
  return length;
}

// An argument as it can be shown on one line of text: control characters (the C1 ones of
// UTF-8 too) and bytes that are not UTF-8, which a terminal would show as it likes or take
// for commands of its own, as \xHH.
std::string Shown(const char* argument) {
  const std::string_view text = argument;
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const size_t length = Utf8Length(text, at);
    const bool control = byte < 0x20 || byte == 0x7f ||
                         (byte == 0xc2 && length == 2 && static_cast<unsigned char>(text[at + 1]) < 0xa0);
    // The backslash is escaped too, so a typed \x1b comes out as \x5cx1b and can't be mistaken for
    // a real escape byte.
    if (length == 0 || control || byte == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
      // Only one byte is consumed, so the next is judged afresh: c2 85 gives \xc2, then the lone
      // 85 gives \x85.
      ++at;
    } else {
      shown.append(text.substr(at, length));
      at += length;
    }
  }
  return shown;
}

int Answered(std::FILE* to, const std::string& text, int status) {
  std::fputs(text.c_str(), to);
  // The flush brings out errors that buffering would hide, such as a full disk.
  return std::fflush(to) == 0 && !std::ferror(to) ? status : 1;
}

}  // namespace

int AnswerOptions(int argc, char** argv) {
  if (argc <= 1) return -1;
  const char* first = argv[1];
  if (argc == 2 && std::strcmp(first, "--help") == 0) {
    const std::string folder = ProgramFolder();
    return Answered(stdout,
                    std::string(usage) + "Its pictures are in gfx/ and its sounds in sfx/, in the folder that holds\n" +
                        "the program" + (folder.empty() ? "" : ": " + folder) + "\n",
                    0);
  }
  if (argc == 2 && std::strcmp(first, "--version") == 0) {
    return Answered(stdout, std::string("quendrel ") + QUENDREL_VERSION + "\n", 0);
  }
  const bool helpOrVersion = std::strcmp(first, "--help") == 0 || std::strcmp(first, "--version") == 0;
  // With --help or --version first, argc is at least 3 here, so argv[2] exists and is the one to
  // blame.
  const char* wrong = helpOrVersion ? argv[2] : first;
  const std::string what = wrong[0] == '-' && !helpOrVersion ? "unknown option" : "unexpected argument";
  return Answered(stderr, "quendrel: " + what + " '" + Shown(wrong) + "' (quendrel --help shows the usage)\n", 2);
}
