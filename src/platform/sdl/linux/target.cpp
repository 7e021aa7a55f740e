// The Linux desktop as the game's target: its window systems are an X server and a Wayland
// compositor (x11/, wayland/), its process a POSIX one.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "linux_desktop.h"
#include "target.h"

namespace sdl {

namespace {

// A standard stream that whoever started the game left closed is opened on /dev/null: the
// number would otherwise go to the next file or socket opened, and the game's messages into
// it. A reader of standard error that has gone away costs the game its messages, not its
// exit status.
void MakeProcessFit() {
  for (int stream = 0; stream <= 2; ++stream) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, which is this one, the lower ones being open.
    const int opened = open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
    if (opened > stream) {
      dup2(opened, stream);
      close(opened);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
}

// SDL reads the link /proc/self/exe, which the system cannot give for a path longer than it
// allows.
std::string WhyNoProgramFolder() {
  char first = 0;
  if (readlink("/proc/self/exe", &first, 1) < 0) {
    if (errno == ENAMETOOLONG) {
      return "the path to it is longer than the system allows (" + std::to_string(PATH_MAX) + " bytes)";
    }
    return std::strerror(errno);
  }
  return "the system does not tell where the program is";
}

// Docks and task bars match a window to its entry in the desktop's menu by the window's
// class on an X server and its app id on Wayland, both the desktop entry's id (the name of
// org.varnhold.quendrel.desktop); SDL takes them from these, or else from the program file's
// name. One the player has set stays.
void NameWindowsAfterTheMenuEntry() {
  static constexpr char appId[] = "org.varnhold.quendrel";
  if (!std::getenv("SDL_VIDEO_WAYLAND_WMCLASS") && !std::getenv("SDL_VIDEO_X11_WMCLASS")) {
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId, 1);
  }
  setenv("SDL_VIDEO_X11_WMCLASS", appId, 0);
}

// SDL connects to the session bus as it starts. With none to be found (no address given,
// no bus at its usual place), libdbus would run dbus-launch to start one for the X display,
// a fork and a wait at every start, for a bus the game has no use for: SDL is told that
// there is none while it starts, and the environment is put back afterwards.
bool StartSdlWithoutLaunchingABus() {
  bool noBus = !SDL_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (const char* runtime = SDL_getenv("XDG_RUNTIME_DIR"); noBus && runtime && *runtime) {
    struct stat bus {};
    noBus = stat((std::string(runtime) + "/bus").c_str(), &bus) != 0 || !S_ISSOCK(bus.st_mode);
  }
  if (noBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  const bool started = SDL_Init(SDL_INIT_EVENTS) == 0;
  if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
  return started;
}

bool AddressSpaceCapped() {
  rlimit limit{};
  return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// A window's fresh pixels (a 4K window's are 33 MB), in whole pages, where the kernel can
// populate a range in one go (Linux 5.14 on; older kernels refuse it and the frame takes the
// pages in as it writes them).
void TakeInPixels(SDL_Surface* surface) {
#if defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (!surface->pixels || page == 0) return;
  const auto start = reinterpret_cast<uintptr_t>(surface->pixels);
  const uintptr_t end = start + static_cast<uintptr_t>(surface->pitch) * static_cast<uintptr_t>(surface->h);
  const uintptr_t first = (start + page - 1) / page * page, last = end / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)surface;
#endif
}

}  // namespace

extern const Target linuxTarget;
const Target linuxTarget{
    .processStart = MakeProcessFit,
    .whyNoProgramFolder = WhyNoProgramFolder,
    .beforeSdl = NameWindowsAfterTheMenuEntry,
    .startSdl = StartSdlWithoutLaunchingABus,
    .addressSpaceCapped = AddressSpaceCapped,
    .videoStarting = linux_desktop::SkipComposeTables,
    .videoStarted = linux_desktop::PutBackComposeTables,
    .audioDrivers = linux_desktop::AudioDrivers,
    .takeInPixels = TakeInPixels,
    .showErrorBox = linux_desktop::ShowErrorBox,
    .showAskedErrorBox = linux_desktop::ShowAskedErrorBox,
    .window = &linux_desktop::window,
};

}  // namespace sdl
