// The headless runner given what no one should give it: scripts that are no files, text that
// is not for a terminal, more input than any frame could take, a trace with nowhere to go.
// Each run ends, with its own status and one line that says why.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "address_space.h"
#include "runner.h"

namespace fs = std::filesystem;

namespace {

// What one run leaves behind. `out` stays empty when standard output was not sent to the file,
// since reading a file that was never made yields no text.
struct Ended {
  int status = -1;  // 128 + the signal when one ended it
  std::string out, err;
};

// /dev/full opens normally and then refuses each write for lack of space. With `closed` the runner
// starts with no descriptor 1 at all, so its writes fail with "Bad file descriptor".
enum class Output { toFile, toDevFull, closed };

// Runs the runner with `args` and `script` on standard input, its trace sent as `output`
// says, within `addressSpace` bytes of memory when that is not 0. Gives up (and says so)
// after a generous while.
Ended StartRunner(const std::vector<std::string>& args, const std::string& script,
          Output output = Output::toFile, rlim_t addressSpace = 0) {
  char pattern[] = "/tmp/quendrel-runner-limits-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  { std::ofstream(dir / "script", std::ios::binary) << script; }
  const std::string in = dir / "script", out = dir / "out", err = dir / "err";
  std::vector<std::string> argv = {HEADLESS_RUNNER};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t child = fork();
  // The child leaves by execv or _exit alone, never by returning, or a second copy of the test
  // program would go on running. Its codes 120, 123 and 124 stay apart from the 0, 2 and 3 the
  // tests expect, so a failed set-up cannot pass for an answer from the runner.
  if (child == 0) {
    const int i = open(in.c_str(), O_RDONLY);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int o = -1;
    if (output == Output::toFile) o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output == Output::toDevFull) o = open("/dev/full", O_WRONLY);
    if (i < 0 || e < 0 || dup2(i, 0) < 0 || dup2(e, 2) < 0) _exit(120);
    // Closed only after the files above are open: open() takes the lowest free number, so with 1
    // already free a file could land there and the runner would have a standard output after all.
    if (output == Output::closed) {
      close(1);
    } else if (o < 0 || dup2(o, 1) < 0) {
      _exit(120);
    }
    // The limit outlives execv, so it binds the runner and leaves the test process as it was.
    const rlimit memory{addressSpace, addressSpace};
    if (addressSpace != 0 && setrlimit(RLIMIT_AS, &memory) != 0) _exit(124);
    // execv wants a null-terminated array of writable pointers. They point into `argv`, which
    // therefore has to stay unchanged until the call.
    std::vector<char*> cargv;
    for (std::string& arg : argv) cargv.push_back(arg.data());
    cargv.push_back(nullptr);
    execv(cargv[0], cargv.data());
    _exit(123);
  }
  Ended ended;
  int raw = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // With WNOHANG, waitpid returns 0 while the child still runs, which lets the loop watch the
  // clock. After the kill a blocking waitpid reaps the child and fills `raw`, so the status then
  // reads 128 + 9 = 137.
  while (waitpid(child, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &raw, 0);
      ADD_FAILURE() << "the runner did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ended.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  auto read = [](const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  };
  ended.out = read(out);
  ended.err = read(err);
  fs::remove_all(dir);
  return ended;
}

// The trailing newline starts no further line: "1 state\n2 end\n" gives "2 end". Empty text gives
// an empty string.
std::string LastLine(const std::string& text) {
  std::istringstream lines(text);
  std::string last;
  for (std::string line; std::getline(lines, line);) last = line;
  return last;
}

// Two lengths matter here. A quoted word is cut to 40 characters and an ellipsis, while a line may
// hold 4096 bytes: 4096 x's are still read and reported as an unknown command, 5000 are refused
// for the length of the line.
TEST(RunnerLimits, ScriptTextInAMessageIsShownOnOneLineAsItIs) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string what, script;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"an escape sequence", "frame\n\x1b[31mred\n", {},
       "line 2: unknown command '\\x1b[31mred'"},
      {"a bell in a key", "press \a\n", {}, "line 1: bad key '\\x07'"},
      {"a carriage return, which parts words", "frame\nfr\rame 2x\n", {},
       "line 2: unknown command 'fr'"},
      {"letters beyond ASCII", "fr\xC3\xA9me\n", {}, "line 1: unknown command 'fr\\xc3\\xa9me'"},
      {"a byte order mark past the start", "frame\n" + bom + "frame\n", {},
       "line 2: unknown command '[byte order mark]frame'"},
      {"a long argument", "frame " + std::string(60, '9') + "\n", {},
       "line 1: bad argument '" + std::string(40, '9') + "\u2026' for 'frame'"},
      {"a long unknown command", std::string(5000, 'x').substr(0, 4096) + "\n", {},
       "line 1: unknown command '" + std::string(40, 'x') + "\u2026'"},
      {"a line too long to read", "frame\n" + std::string(5000, 'x') + "\nframe\n", {},
       "line 2: longer than 4096 bytes"},
      {"an escape sequence in an option", "frame\n", {"--ticks", "\x1b]0;owned\a"},
       "bad value '\\x1b]0;owned\\x07' for --ticks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ended run = StartRunner(c.args, c.script);
    EXPECT_EQ(run.status, 2);
    // The whole of standard error is compared, so a second line or a raw control byte would fail
    // the case.
    EXPECT_EQ(run.err, "quendrel-headless: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(RunnerLimits, AByteOrderMarkThatBeginsTheScriptIsPassedOver) {
  // The literal is split because a hex escape swallows every hex digit after it, and the f of
  // "frame" is one. The script plays 2 + 1 frames, hence "3 end".
  const Ended run = StartRunner({}, "\xEF\xBB\xBF" "frame 2\npress space\nframe\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(LastLine(run.out), "3 end");
}

TEST(RunnerLimits, AScriptThatIsNoReadableFileEndsTheRunWithStatus2) {
  char pattern[] = "/tmp/quendrel-script-folder-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  struct Case {
    std::string what, path, message;
  } cases[] = {
      {"a folder", folder, "cannot read '" + folder + "': Is a directory"},
      {"a missing file", folder + "/none",
       "cannot read '" + folder + "/none': No such file or directory"},
      // An endless line of NUL bytes: refused once it is too long, not read for ever.
      {"/dev/zero", "/dev/zero", "line 1: longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 256 << 20 is 268435456 bytes. Under that limit a runner that kept storing the endless line
    // would run out of memory instead of filling the machine; 0 leaves it unlimited.
    const rlim_t memory = AddressSpaceCanBeLimited() ? rlim_t{256} << 20 : 0;
    const Ended run = StartRunner({c.path}, "", Output::toFile, memory);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quendrel-headless: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
  fs::remove_all(folder);
}

// The runs of 1000000000 frames have to stop at a failed write. Played on regardless, they would
// likely meet StartRunner's one-minute deadline and end with 137 instead of 3.
TEST(RunnerLimits, ATraceThatCannotBeWrittenEndsTheRunWithStatus3) {
  struct Case {
    std::string what, script;
    Output output;
    std::string reason;
  } cases[] = {
      {"a full disk, found at the end", "frame\n", Output::toDevFull, "No space left on device"},
      {"a full disk, found on the way", "frame 1000000000\n", Output::toDevFull,
       "No space left on device"},
      {"standard output closed", "frame 3\n", Output::closed, "Bad file descriptor"},
      {"standard output closed, a long run", "frame 1000000000\n", Output::closed,
       "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ended run = StartRunner({}, c.script, c.output);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "quendrel-headless: cannot write the trace: " + c.reason + "\n");
  }
}

TEST(RunnerLimits, MessagesWaitingForTheGameAreBounded) {
  // At most 65536 wait: Space pressed behind 65534 moves is heard, behind 65536 it is dropped.
  struct Case {
    int moves;
    // 0 means that Space was heard and the title left, 1 that it was dropped and the title stayed.
    int64_t onTitle;
  } cases[] = {{65534, 0}, {65536, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.moves) + " moves");
    // No frame stands between the moves and the press, so all of them are waiting when the next
    // frame begins.
    GameRun run = RunGame(Frames(1) + "mouse move " + std::to_string(c.moves) + "\npress space\n" +
                          Frames(2));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.LastState()["onTitle"], c.onTitle);
  }
  // A 2 KB script of a hundred million moves takes no more memory than a few.
  if (!AddressSpaceCanBeLimited()) GTEST_SKIP() << "the address space cannot be limited here";
  std::string script;
  // 100 lines of 19 bytes make 1900 bytes of script and 100 * 1000000 moves, all before the first
  // frame. A queue that kept each of them would strain the 256 MiB allowed below.
  for (int i = 0; i < 100; ++i) script += "mouse move 1000000\n";
  script += "frame 2\n";
  const Ended run = StartRunner({}, script, Output::toFile, rlim_t{256} << 20);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(LastLine(run.out), "2 end");
}

}  // namespace
