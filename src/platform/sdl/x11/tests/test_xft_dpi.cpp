// The scale an X desktop asks for: Xft.dpi read from an X screen's resources.
#include <gtest/gtest.h>

#include "../x11_window.h"

TEST(DesktopScale, XftDpiIsReadFromTheScreensResources) {
  struct Case {
    const char* resources;
    double dpi;
  } cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi: 110.5", 110.5},                  // no newline at the end
      {"Xft.dpi:\n", 0},                          // empty
      {"Xft.dpi:\tlarge\n", 0},                   // not a number
      {"Xft.dpi:\t-96\n", 0},
      {"Xft.dpix:\t192\nNotXft.dpi:\t192\n", 0},  // other names
      {"", 0},
      {nullptr, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(sdl::x11::XftDpiIn(c.resources), c.dpi) << (c.resources ? c.resources : "(none)");
  }
}
