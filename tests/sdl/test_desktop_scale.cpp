// The scale the game's window takes on a desktop that asks for one, in halves (the X
// server's Xft.dpi is read in x11/tests/test_xft_dpi.cpp).
#include <gtest/gtest.h>

#include "window.h"

// With room to spare: the largest half no more than the desktop asks for, never below 1.
TEST(DesktopScale, TheWindowTakesTheLargestHalfNoMoreThanAskedNeverBelowOne) {
  struct Case {
    double asked, window;
  } cases[] = {
      {1.0, 1.0},  {0.5, 1.0},  {0.0, 1.0},  {-2.0, 1.0}, {1.25, 1.0}, {1.49, 1.0}, {1.5, 1.5},
      {1.74, 1.5}, {1.76, 1.5}, {1.99, 1.5}, {2.0, 2.0},  {3.0, 3.0},  {100.0, 8.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(sdl::WindowScaleFor(c.asked, 640, 480, sdl::WindowRoom{}), c.window) << c.asked;
  }
}

// The window of 640 x 480 with its frame, its corner where the game centres it on the
// monitor, within the monitor's work area: the next half down where it is not, 1 where none
// is. Frames: openbox's 2 x 21, xfwm4's 10 x 34.
TEST(DesktopScale, TheWindowWithItsFrameLiesInTheWorkArea) {
  struct Case {
    const char* what;
    double asked;
    SDL_Rect monitor, workArea;
    int frameWidth, frameHeight;
    double window;
  } cases[] = {
      {"1024 x 768 at 192 dpi, openbox", 2.0, {0, 0, 1024, 768}, {0, 0, 1024, 768}, 2, 21, 1.5},
      {"1024 x 768 at 192 dpi, xfwm4", 2.0, {0, 0, 1024, 768}, {0, 0, 1024, 768}, 10, 34, 1.0},
      {"1024 x 768 at 192 dpi, a bottom panel of 20", 2.0, {0, 0, 1024, 768}, {0, 0, 1024, 748}, 2, 21, 1.0},
      {"1024 x 768 at 768 dpi, openbox", 8.0, {0, 0, 1024, 768}, {0, 0, 1024, 768}, 2, 21, 1.5},
      {"1366 x 768 at 144 dpi, openbox", 1.5, {0, 0, 1366, 768}, {0, 0, 1366, 768}, 2, 21, 1.5},
      {"1366 x 768 at 144 dpi, exactly room", 1.5, {0, 0, 1366, 768}, {0, 0, 1366, 768}, 0, 24, 1.5},
      {"1366 x 768 at 144 dpi, a pixel short", 1.5, {0, 0, 1366, 768}, {0, 0, 1366, 768}, 0, 25, 1.0},
      {"1366 x 768 at 144 dpi, a top panel of 27", 1.5, {0, 0, 1366, 768}, {0, 27, 1366, 741}, 2, 21, 1.0},
      {"the second of two monitors", 2.0, {1024, 0, 1024, 768}, {0, 0, 2048, 768}, 2, 21, 1.5},
      {"a work area on the other monitor", 2.0, {1024, 0, 1024, 768}, {0, 0, 1024, 768}, 2, 21, 1.0},
      {"a narrow monitor", 2.0, {0, 0, 1281, 2000}, {0, 0, 1281, 2000}, 2, 21, 1.5},
      {"3840 x 2160 at 192 dpi", 2.0, {0, 0, 3840, 2160}, {0, 0, 3840, 2160}, 2, 21, 2.0},
      {"3840 x 2160 at 9999 dpi", 9999.0 / 96.0, {0, 0, 3840, 2160}, {0, 0, 3840, 2160}, 2, 21, 4.0},
      {"a monitor smaller than the window at 1", 2.0, {0, 0, 600, 400}, {0, 0, 600, 400}, 2, 21, 1.0},
      {"120 dpi on a small monitor", 1.25, {0, 0, 600, 400}, {0, 0, 600, 400}, 2, 21, 1.0},
      {"no monitor known", 2.0, {0, 0, 0, 0}, {0, 0, 0, 0}, 2, 21, 2.0},
  };
  for (const Case& c : cases) {
    const sdl::WindowRoom room{c.monitor, c.workArea, c.frameWidth, c.frameHeight};
    EXPECT_DOUBLE_EQ(sdl::WindowScaleFor(c.asked, 640, 480, room), c.window) << c.what;
  }
}
