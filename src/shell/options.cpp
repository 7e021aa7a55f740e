#include "shell/options.h"

#include <cstdio>
#include <cstring>
#include <string>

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
    "  F11, Alt+Enter  in the window: fullscreen; in fullscreen: back to the window\n"
    "\n"
    "A game controller plays as the keys: A and Start are Space, B and Back are Esc,\n"
    "Y is F1, the d-pad and the left stick are Left and Right. A controller SDL has no\n"
    "mapping for can be mapped in gamecontrollerdb.txt beside the program.\n"
    "\n";

// An argument as it can be shown on one line: control characters as \xHH.
std::string Shown(const char* argument) {
  std::string shown;
  for (const char* c = argument; *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7f || byte == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else {
      shown += *c;
    }
  }
  return shown;
}

int Answered(std::FILE* to, const std::string& text, int status) {
  std::fputs(text.c_str(), to);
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
  const char* wrong = helpOrVersion ? argv[2] : first;
  const std::string what = wrong[0] == '-' && !helpOrVersion ? "unknown option" : "unexpected argument";
  return Answered(stderr, "quendrel: " + what + " '" + Shown(wrong) + "' (quendrel --help shows the usage)\n", 2);
}
