// The headless program: the script drives the frame loop and the trace records it.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend.h"
#include "trace.h"
#include "virtual_platform.h"

VirtualPlatform virtualPlatform;

namespace {

VirtualPlatform& vp = virtualPlatform;

void Queue(WindowMessage::Kind kind, int key = 0, bool repeat = false) {
  vp.pending.push_back(WindowMessage{kind, key, repeat});
}

void Apply(const ScriptCommand& c) {
  int key = static_cast<int>(c.amount);
  switch (c.kind) {
    case ScriptCommand::press:
      Queue(WindowMessage::keyDown, key);
      Queue(WindowMessage::keyUp, key);
      break;
    case ScriptCommand::down: Queue(WindowMessage::keyDown, key); break;
    case ScriptCommand::up: Queue(WindowMessage::keyUp, key); break;
    case ScriptCommand::repeat: Queue(WindowMessage::keyDown, key, true); break;
    case ScriptCommand::wait: vp.now += c.amount; break;
    case ScriptCommand::maximize:
      if (vp.displayOpen && !vp.fullscreen) vp.maximised = true;
      break;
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

// Runs script commands up to the next `frame`, which sets how many frames run before
// the script is read again. A script that runs out ends the run.
void ReadScriptToNextFrame() {
  const auto& script = vp.options.script;
  while (vp.nextCommand < script.size()) {
    const ScriptCommand& c = script[vp.nextCommand++];
    if (c.kind == ScriptCommand::frame) {
      vp.framesLeft = c.amount;
      return;
    }
    Apply(c);
  }
  Trace("end");
  FlushTrace();
  std::exit(0);
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string full(path, static_cast<size_t>(n));
  auto slash = full.rfind('/');
  return slash == std::string::npos ? "." : full.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

void StartPlatform(int argc, char** argv) {
  std::string error;
  if (!ReadRunnerOptions(argc, argv, vp.options, error)) {
    std::fprintf(stderr, "quendrel-headless: %s\n", error.c_str());
    std::exit(2);
  }
  std::string folder = ExecutableFolder();
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "quendrel: cannot enter the game folder %s\n", folder.c_str());
    std::exit(1);
  }
  vp.now = vp.options.ticks;
}

void SetAppTitle(const std::string& title) { vp.title = title; }
void SelectDrawingDriver(int) {}

void EndProgram(int status) {
  Trace("exit", std::to_string(status));
  FlushTrace();
  std::exit(status);
}

void StopWithError(const std::string& what) {
  FlushTrace();
  std::fprintf(stderr, "quendrel: %s\n", what.c_str());
  Trace("exit", "1");
  FlushTrace();
  std::exit(1);
}

void NoteLoad(const std::string& path, int flags) {
  Trace("load", path + " " + std::to_string(flags));
}

int32_t MillisecondCounter() {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(vp.now)));
}

void Delay(int milliseconds) {
  vp.now += milliseconds;
  FrameEnded(false);
}

void FrameEnded(bool iteration) {
  if (--vp.framesLeft <= 0) ReadScriptToNextFrame();
  if (iteration) SetTraceFrame(TraceFrame() + 1);
}

// The loop's first act is setting the origin: start-up is over, and the commands before
// the script's first `frame` take effect now.
void BeginFrameLoopOnce() {
  if (vp.looping) return;
  vp.looping = true;
  ReadScriptToNextFrame();
  SetTraceFrame(1);
}
