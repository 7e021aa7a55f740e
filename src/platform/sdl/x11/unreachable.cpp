// Why the X server named by DISPLAY could not be reached, asked only once SDL's video has
// failed to come up: SDL says no more than that it found no video device.
#include "x11_window.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sdl {

namespace {

// SDL opens two connections to the X server.
constexpr int connectionsNeeded = 2;

// How many more files the game may open now, counting up to `enough`.
int FreeDescriptors(int enough) {
  int opened[8];
  int count = 0;
  while (count < enough && count < 8) {
    const int descriptor = dup(STDERR_FILENO);
    if (descriptor < 0) break;
    opened[count++] = descriptor;
  }
  for (int i = 0; i < count; ++i) close(opened[i]);
  return count;
}

// The errno of a connection to the local socket of display `number`: the abstract name
// first, as Xlib tries it, then the file; 0 where one of them answers.
int ConnectionError(const std::string& number) {
  const std::string path = "/tmp/.X11-unix/X" + number;
  int error = 0;
  for (bool abstract : {true, false}) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return errno;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    error = connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0 ? 0 : errno;
    close(probe);
    if (error == 0) return 0;
  }
  return error;
}

}  // namespace

bool x11::WhyUnreachable(std::string& why) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  // Only where SDL was let look for an X server.
  if (const char* drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER); drivers && *drivers && !SDL_strcasestr(drivers, "x11")) {
    return false;
  }
  // ":N", ":N.S" or "unix:N": a server on this machine; another host's is not looked into.
  std::string display = name;
  if (display.starts_with("unix:")) display.erase(0, 4);
  if (display.size() < 2 || display[0] != ':') return false;
  const std::string number = display.substr(1, display.find('.') == std::string::npos ? std::string::npos
                                                                                      : display.find('.') - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string server = "the X server " + std::string(name);
  if (FreeDescriptors(connectionsNeeded) < connectionsNeeded) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    why = "no free file descriptor for the connection to " + server + " (the game may have " +
          std::to_string(limit.rlim_cur) + " files open, and has them all)";
    return true;
  }
  switch (const int error = ConnectionError(number)) {
    case 0: why = server + " refused the connection (is the game allowed on it? XAUTHORITY)"; break;
    case ENOENT: why = "no such display: no X server " + std::string(name) + " is running"; break;
    case ECONNREFUSED: why = server + " refused the connection: nothing answers at /tmp/.X11-unix/X" + number; break;
    case EMFILE:
    case ENFILE: why = "no free file descriptor for the connection to " + server; break;
    default: why = "cannot connect to " + server + ": " + std::strerror(error); break;
  }
  return true;
}

}  // namespace sdl
