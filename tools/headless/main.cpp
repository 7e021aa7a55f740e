// The headless runner: plays the game on the virtual platform as its script says and
// prints the trace of everything the game asks of the platform (docs/headless.md).
//
// The runner sits above the game as the windowed program's main does: it brings the game
// up with StartUp and then runs RunFrame, reading the script between frames. The one time
// the game holds on to control in the middle of a frame is the suspended wait; each of its
// 10 ms delays counts as a frame of the script, so the runner reads on there too.
#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "fullscreen_key.h"
#include "messages.h"
#include "platform.h"
#include "script.h"
#include "shell/game_state.h"
#include "state_line.h"
#include "trace.h"
#include "virtual_platform.h"

namespace {

// The script ran out while the game waited suspended, in the middle of a frame.
struct ScriptRanOut {};

class ScriptPlayer {
 public:
  explicit ScriptPlayer(const std::vector<ScriptCommand>& script) : script_(script) {}

  // Runs the commands up to the next `frame`, which says how many frames run before the
  // script is read again. False when the script has run out.
  bool ReadToNextFrame() {
    while (next_ < script_.size()) {
      const ScriptCommand& command = script_[next_++];
      if (command.kind == ScriptCommand::frame) {
        framesLeft_ = command.amount;
        return true;
      }
      Apply(command);
    }
    return false;
  }

  // A frame of the script has passed; false when the script ran out at its end.
  bool FramePassed() { return --framesLeft_ > 0 || ReadToNextFrame(); }

 private:
  static void Queue(WindowMessage::Kind kind, int key = 0, bool repeat = false) {
    virtual_platform::QueueMessage(WindowMessage{kind, key, repeat});
  }

  // F11 and Alt+Enter: in the window what `maximize` does, in fullscreen Esc.
  void ApplyFullscreenKey(const ScriptCommand& c) {
    FullscreenKey& pressed = fullscreenKeys_[c.amount];
    const bool fullscreen = virtual_platform::FullscreenOpen();
    std::vector<FullscreenKey::Action> actions;
    if (c.kind != ScriptCommand::up) actions.push_back(pressed.Down(fullscreen));
    if (c.kind != ScriptCommand::down) actions.push_back(pressed.Up());
    for (FullscreenKey::Action action : actions) {
      switch (action) {
        case FullscreenKey::maximise: virtual_platform::MaximiseWindow(); break;
        case FullscreenKey::escDown: Queue(WindowMessage::keyDown, keyEsc); break;
        case FullscreenKey::escUp: Queue(WindowMessage::keyUp, keyEsc); break;
        case FullscreenKey::nothing: break;
      }
    }
  }

  void Apply(const ScriptCommand& c) {
    const int key = static_cast<int>(c.amount);
    // A controller's control that stands for no key sends nothing.
    if (c.source == ScriptCommand::controller && key == 0) return;
    if (c.source == ScriptCommand::fullscreenKey) return ApplyFullscreenKey(c);
    switch (c.kind) {
      case ScriptCommand::press:
        Queue(WindowMessage::keyDown, key);
        Queue(WindowMessage::keyUp, key);
        break;
      case ScriptCommand::down: Queue(WindowMessage::keyDown, key); break;
      case ScriptCommand::up: Queue(WindowMessage::keyUp, key); break;
      case ScriptCommand::repeat: Queue(WindowMessage::keyDown, key, true); break;
      case ScriptCommand::wait: virtual_platform::AdvanceClock(c.amount); break;
      case ScriptCommand::maximize: virtual_platform::MaximiseWindow(); break;
      case ScriptCommand::close: Queue(WindowMessage::close); break;
      case ScriptCommand::suspend: Queue(WindowMessage::suspend); break;
      case ScriptCommand::resume: Queue(WindowMessage::resume); break;
      case ScriptCommand::mouseEnter: Queue(WindowMessage::mouseEnter); break;
      case ScriptCommand::mouseLeave: Queue(WindowMessage::mouseLeave); break;
      case ScriptCommand::mouseMove:
        for (int64_t i = 0; i < c.amount; ++i) Queue(WindowMessage::mouseMove);
        break;
      case ScriptCommand::frame: break;
    }
  }

  const std::vector<ScriptCommand>& script_;
  FullscreenKey fullscreenKeys_[2];  // F11, Alt+Enter
  size_t next_ = 0;
  int64_t framesLeft_ = 0;
};

int Finish(const char* word, const std::string& fields, int status) {
  Trace(word, fields);
  FlushTrace();
  return status;
}

// What the game was doing, for a message should memory run out.
const char* doing = "starting up";

// Start-up, then the frames the script asks for, each ended by its state line.
int Play(ScriptPlayer& player) {
  StartUp();
  doing = "running a frame";
  const bool more = player.ReadToNextFrame();
  if (!more) return Finish("end", "", 0);
  SetTraceFrame(1);
  virtual_platform::OnDelay([&player] {
    if (!player.FramePassed()) throw ScriptRanOut{};
  });
  for (;;) {
    const bool goOn = RunFrame();
    Trace("state", StateFields());
    if (!goOn) return Finish("exit", "0", 0);
    if (!player.FramePassed()) return Finish("end", "", 0);
    SetTraceFrame(TraceFrame() + 1);
  }
}

// The game's run to its end, traced; the status to exit with.
int Run(ScriptPlayer& player, int argc, char** argv) {
  try {
    StartPlatform(argc, argv);
    return Play(player);
  } catch (const virtual_platform::ProgramEnded& ended) {
    return Finish("exit", std::to_string(ended.status), ended.status);
  } catch (const ScriptRanOut&) {
    return Finish("end", "", 0);
  } catch (const std::bad_alloc&) {
    FlushTrace();
    ReportProblem(std::string("out of memory while ") + doing);
    return Finish("exit", "1", 1);
  }
}

int CannotWriteTheTrace(int reason) {
  std::fprintf(stderr, "quendrel-headless: cannot write the trace: %s\n", std::strerror(reason));
  return 3;
}

// Standard input or error left closed by whoever started the runner is opened on /dev/null,
// so that no file opened later takes its number. Without standard output there is no trace.
bool StandardOutputOpen() {
  bool output = true;
#if !defined(_WIN32)
  for (int stream = 0; stream <= 2; ++stream) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    if (stream == STDOUT_FILENO) output = false;
    // The lowest free number is taken, which is this one, the lower ones being open.
    const int opened = open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
    if (opened > stream) {
      dup2(opened, stream);
      close(opened);
    }
  }
#endif
  return output;
}

}  // namespace

int main(int argc, char** argv) {
  if (!StandardOutputOpen()) return CannotWriteTheTrace(EBADF);
  RunnerOptions options;
  std::string error;
  if (!ReadRunnerOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "quendrel-headless: %s\n", error.c_str());
    return 2;
  }
  virtual_platform::Configure(options.ticks, options.desktopWidth, options.desktopHeight);
  ScriptPlayer player(options.script);
  try {
    const int status = Run(player, argc, argv);
    if (const int reason = TraceFlushError()) return CannotWriteTheTrace(reason);
    return status;
  } catch (const TraceUnwritable& unwritable) {
    return CannotWriteTheTrace(unwritable.reason);
  }
}
