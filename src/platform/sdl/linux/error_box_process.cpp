// The message box of a start-up that cannot go on, on the Linux desktop.
//
// On X11, SDL shows its box from a process of its own and waits for it, deaf to SIGTERM and
// SIGINT; and when the game is killed, that process stays on the screen. So the box is shown
// from a child of the game's in a process group of its own, which goes whenever the game
// goes: the box closes when the player closes it, when the game is asked to end (SIGTERM,
// SIGINT) and when the game is killed outright.
//
// The child runs the game's program afresh, for the box alone (the message in
// QUENDREL_ERROR_BOX): a child that only forked would show the box through the game's own
// connection to the window system, and SDL's box writes on it (it raises the game's window,
// it shows the pointer again), which Xlib in the game then reads as answers to questions it
// never asked, and takes for a broken connection. The fresh run makes a connection of its
// own and touches nothing of the game's.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "linux_desktop.h"
#include "program.h"

extern char** environ;

namespace {

// Stays at file level: the signal handler below has no other way to the waiting game.
int signalPipe[2] = {-1, -1};

void NoteEndRequest(int) {
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
  errno = saved;
}

// In the box's own group: everything in it ends at once.
void EndBoxGroup(int) { kill(0, SIGKILL); }

// A signal that whoever started the game had it ignore (nohup, a script's background job)
// stays ignored.
void OnSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction was {};
    if (sigaction(signal, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

constexpr char boxVariable[] = "QUENDREL_ERROR_BOX";

// The environment of the box's run: the game's, with the message. Made before the fork, so
// that the child has nothing to allocate before it runs the program.
struct BoxStart {
  std::vector<std::string> entries;
  std::vector<char*> environment;

  explicit BoxStart(const std::string& what) {
    for (char** entry = environ; *entry; ++entry) {
      const bool box = std::strncmp(*entry, boxVariable, sizeof boxVariable - 1) == 0 &&
                       (*entry)[sizeof boxVariable - 1] == '=';
      if (!box) entries.emplace_back(*entry);
    }
    entries.push_back(std::string(boxVariable) + "=" + what);
    for (std::string& entry : entries) environment.push_back(entry.data());
    environment.push_back(nullptr);
  }
};

// In the child: its own group, gone when the game goes, then the program run for the box.
// The end of `closed` it holds stays open in that run until the box is closed.
[[noreturn]] void StartBox(const BoxStart& start, pid_t game, int closed) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != game) _exit(0);
  fcntl(closed, F_SETFD, 0);
  char program[] = "quendrel";
  char* arguments[] = {program, nullptr};
  execve("/proc/self/exe", arguments, start.environment.data());
  _exit(127);
}

// Waits until the box is closed (its end of `closed` goes) or an end is requested.
void WaitForBox(pid_t box, int closed) {
  pollfd waiting[2] = {{closed, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
  for (;;) {
    if (poll(waiting, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (waiting[1].revents != 0) {
      kill(-box, SIGKILL);
      break;
    }
    if (waiting[0].revents != 0) break;
  }
  while (waitpid(box, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

namespace sdl::linux_desktop {

void ShowErrorBox(const std::string& what, SDL_Window* parent) {
  const BoxStart start(what);
  int closed[2];
  if (pipe2(signalPipe, O_CLOEXEC) != 0 || pipe2(closed, O_CLOEXEC) != 0) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, sdl::AppTitle().c_str(), what.c_str(), parent);
    return;
  }
  OnSignals(NoteEndRequest);
  const pid_t game = getpid();
  const pid_t box = fork();
  if (box < 0) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, sdl::AppTitle().c_str(), what.c_str(), parent);
    return;
  }
  if (box == 0) {
    close(closed[0]);
    StartBox(start, game, closed[1]);
  }
  setpgid(box, box);
  close(closed[1]);
  WaitForBox(box, closed[0]);
  close(closed[0]);
}

// The box's own run: SDL's video is not brought up, and SDL shows the box on a connection
// made for it alone. Ended with its whole group (SDL's box is a process of its own) by the
// game's end request and by the game's death, which reaches it as SIGTERM.
void ShowAskedErrorBox() {
  const char* asked = std::getenv(boxVariable);
  if (!asked) return;
  const std::string what = asked;
  unsetenv(boxVariable);
  if (getpgrp() != getpid()) setpgid(0, 0);
  OnSignals(EndBoxGroup);
  struct sigaction end {};
  end.sa_handler = EndBoxGroup;
  sigemptyset(&end.sa_mask);
  sigaction(SIGTERM, &end, nullptr);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, sdl::AppTitle().c_str(), what.c_str(), nullptr);
  _exit(0);
}

}  // namespace sdl::linux_desktop
