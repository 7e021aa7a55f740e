// A key that reaches the window while a frame is at work is taken in by the frame's next
// query, not left for the next frame. The probe opens a window captioned "Key probe" and
// presents frames until it is told to go on (a line on standard input); it then makes a
// frame's first query (suspended?), says "looked", waits for a second line (the key is
// typed meanwhile) and prints the Space presses that the frame's next query finds:
//   hits=N
// and, after one more frame, those the next frame finds: next=N.
#include <cstdio>
#include <cstring>

#include "platform.h"

namespace {

bool WaitForLine() {
  char line[64];
  return std::fgets(line, sizeof line, stdin) != nullptr;
}

void Frame() {
  PresentFrame(1);
  ClearScreen();
}

}  // namespace

int main(int argc, char** argv) {
  StartPlatform(argc, argv);
  SetAppTitle("Key probe");
  if (!OpenDisplay(640, 480, 0, 60, 0)) {
    std::fprintf(stderr, "key_probe: cannot open the window: %s\n", DisplayError().c_str());
    return 1;
  }
  for (int i = 0; i < 30; ++i) Frame();
  std::printf("ready\n");
  std::fflush(stdout);
  if (!WaitForLine()) return 1;
  Frame();
  if (AppSuspended()) {
    std::fprintf(stderr, "key_probe: the window is not active\n");
    return 1;
  }
  KeyHits(32);  // whatever came before
  std::printf("looked\n");
  std::fflush(stdout);
  if (!WaitForLine()) return 1;
  std::printf("hits=%d\n", KeyHits(32));
  Frame();
  std::printf("next=%d\n", KeyHits(32));
  std::fflush(stdout);
  return 0;
}
