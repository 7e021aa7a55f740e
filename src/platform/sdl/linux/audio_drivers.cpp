// The audio drivers SDL tries on the Linux desktop where the player named none.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "linux_desktop.h"

namespace sdl::linux_desktop {

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// A sound card ALSA could play on, or a configuration that sends ALSA somewhere else.
bool AlsaHasSomewhere() {
  for (int card = 0; card < 8; ++card) {
    if (Exists("/dev/snd/pcmC" + std::to_string(card) + "D0p")) return true;
  }
  const char* home = std::getenv("HOME");
  return Exists("/etc/asound.conf") || (home && Exists(std::string(home) + "/.asoundrc"));
}

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

// The sound servers first, and each driver only where it has something to reach: a driver
// that finds nothing fills standard error with the complaints of its library (ALSA about
// every card it cannot find, sndio about ALSA's, PipeWire about its missing configuration).
// PulseAudio's library looks in more places than the game can, and finds none quietly.
std::string AudioDrivers() {
  std::string drivers = "pulseaudio";
  const std::string runtime = FromEnvironment("XDG_RUNTIME_DIR");
  if (!FromEnvironment("PIPEWIRE_REMOTE").empty() ||
      (!runtime.empty() && Exists(runtime + "/pipewire-0"))) {
    drivers += ",pipewire";
  }
  if (!FromEnvironment("AUDIODEVICE").empty() || Exists("/tmp/sndio")) drivers += ",sndio";
  if (AlsaHasSomewhere()) drivers += ",alsa";
  if (Exists("/dev/dsp")) drivers += ",dsp";
  return drivers;
}

}  // namespace sdl::linux_desktop
