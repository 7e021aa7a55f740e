// Which monitor holds a point: the one it lies on, else the nearest, the first of equals.
#include <gtest/gtest.h>

#include "platform/sdl/monitors.h"

namespace {

// 1024 x 768 at (0, 0) with 1280 x 960 to its right, as a desk with two screens has them.
const std::vector<SDL_Rect> twoMonitors{{0, 0, 1024, 768}, {1024, 0, 1280, 960}};

TEST(MonitorHolding, IsTheMonitorThePointLiesOnElseTheNearest) {
  struct Case {
    SDL_Point point;
    int monitor;
  } cases[] = {
      {{512, 384}, 0},     // the middle of the first
      {{1023, 767}, 0},    // its last pixel
      {{1024, 0}, 1},      // the second's first pixel
      {{1664, 480}, 1},    // the middle of the second
      {{512, 900}, 0},     // below the first, where the second is not: the first is nearer
      {{1100, 900}, 1},    // below the first's corner, on the second
      {{3000, 500}, 1},    // right of everything
      {{-400, 300}, 0},    // left of everything
      {{1030, 1200}, 1},   // below both, nearer the second's bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
    SDL_Rect monitor{};
    ASSERT_TRUE(sdl::MonitorHolding(twoMonitors, c.point, monitor));
    const SDL_Rect& expected = twoMonitors[static_cast<size_t>(c.monitor)];
    EXPECT_EQ(monitor.x, expected.x);
    EXPECT_EQ(monitor.w, expected.w);
  }
}

TEST(MonitorHolding, AGoneMonitorsPointGoesToTheOneLeft) {
  // The second turned off: its middle now belongs to the first.
  SDL_Rect monitor{};
  ASSERT_TRUE(sdl::MonitorHolding({twoMonitors[0]}, SDL_Point{1664, 480}, monitor));
  EXPECT_EQ(monitor.x, 0);
  EXPECT_EQ(monitor.w, 1024);
}

TEST(MonitorHolding, NoMonitorsHoldNothing) {
  SDL_Rect monitor{1, 2, 3, 4};
  EXPECT_FALSE(sdl::MonitorHolding({}, SDL_Point{0, 0}, monitor));
}

}  // namespace
