// Watches a rectangle of the X screen in real time: how long what it shows keeps changing.
// Usage: screen_watch X Y WIDTH HEIGHT QUIET_MS LIMIT_MS
// Reads the rectangle every 2 ms. Once it has read it a first time it prints "ready"; from
// then on it notes each read that differs from the one before. When the rectangle has been
// still for QUIET_MS after changing, or LIMIT_MS after "ready", it prints
//   changes=N first_ms=A last_ms=B
// (the times of the first and the last change, in milliseconds after "ready", on the
// monotonic clock; both 0 when nothing changed) and ends with status 0.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Area {
  int x, y, width, height;
};

// FNV-1a over the rectangle's pixels.
uint64_t Fingerprint(Display* display, Window root, const Area& area) {
  XImage* image = XGetImage(display, root, area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "screen_watch: cannot read %dx%d+%d+%d of the screen\n", area.width,
                 area.height, area.x, area.y);
    std::exit(1);
  }
  uint64_t hash = 14695981039346656037ull;
  for (int row = 0; row < area.height; ++row) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(image->data) +
                        static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line);
    const size_t length = static_cast<size_t>(area.width) * static_cast<size_t>(image->bits_per_pixel / 8);
    for (size_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  }
  XDestroyImage(image);
  return hash;
}

bool ReadNumber(const char* text, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || number < 0 || number > 1000000) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Area area{};
  int quietMs = 0;
  int limitMs = 0;
  if (argc != 7 || !ReadNumber(argv[1], area.x) || !ReadNumber(argv[2], area.y) ||
      !ReadNumber(argv[3], area.width) || !ReadNumber(argv[4], area.height) ||
      !ReadNumber(argv[5], quietMs) || !ReadNumber(argv[6], limitMs) || area.width == 0 ||
      area.height == 0) {
    std::fprintf(stderr, "usage: screen_watch X Y WIDTH HEIGHT QUIET_MS LIMIT_MS\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "screen_watch: cannot open the X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);

  uint64_t shown = Fingerprint(display, root, area);
  const double start = NowMs();
  std::printf("ready\n");
  std::fflush(stdout);

  int changes = 0;
  double first = 0;
  double last = 0;
  const timespec pause{0, 2000000};
  for (;;) {
    nanosleep(&pause, nullptr);
    const uint64_t now = Fingerprint(display, root, area);
    const double at = NowMs() - start;
    if (now != shown) {
      shown = now;
      if (changes++ == 0) first = at;
      last = at;
    }
    if ((changes > 0 && at - last >= quietMs) || at >= limitMs) break;
  }
  std::printf("changes=%d first_ms=%.1f last_ms=%.1f\n", changes, first, last);
  XCloseDisplay(display);
  return 0;
}
