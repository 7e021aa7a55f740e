// The message box of a start-up that cannot go on.
//
// On X11, SDL shows its box from a process of its own and waits for it, deaf to SIGTERM and
// SIGINT; and when the game is killed, that process stays on the screen. So the box is shown
// from a child of the game's in a process group of its own, which goes whenever the game
// goes: the box closes when the player closes it, when the game is asked to end (SIGTERM,
// SIGINT) and when the game is killed outright.
#include "sdl_backend.h"

#if defined(__linux__)
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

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

[[noreturn]] void RunBox(const std::string& what, SDL_Window* parent, pid_t game) {
  setpgid(0, 0);
  OnSignals(EndBoxGroup);
  // The game's death, however it comes, reaches the box as SIGTERM, which the box never
  // ignores.
  struct sigaction end {};
  end.sa_handler = EndBoxGroup;
  sigemptyset(&end.sa_mask);
  sigaction(SIGTERM, &end, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != game) EndBoxGroup(0);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, sdl::AppTitle().c_str(), what.c_str(), parent);
  _exit(0);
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

namespace sdl {

void ShowErrorBox(const std::string& what, SDL_Window* parent) {
  int closed[2];
  if (pipe2(signalPipe, O_CLOEXEC) != 0 || pipe2(closed, O_CLOEXEC) != 0) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, AppTitle().c_str(), what.c_str(), parent);
    return;
  }
  OnSignals(NoteEndRequest);
  const pid_t game = getpid();
  const pid_t box = fork();
  if (box < 0) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, AppTitle().c_str(), what.c_str(), parent);
    return;
  }
  if (box == 0) {
    close(closed[0]);
    RunBox(what, parent, game);
  }
  setpgid(box, box);
  close(closed[1]);
  WaitForBox(box, closed[0]);
  close(closed[0]);
}

}  // namespace sdl

#else

namespace sdl {

void ShowErrorBox(const std::string& what, SDL_Window* parent) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, AppTitle().c_str(), what.c_str(), parent);
}

}  // namespace sdl

#endif
