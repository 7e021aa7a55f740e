// Where the 640 x 480 frame lies on a screen: crisp pictures (their pixels 2 x 2 frame
// pixels) at a whole number of screen pixels each, centred, wherever that keeps 85 % of the
// filling size; smoothed pictures, and screens where whole pixels would lose more, filled
// (at a scale of single precision, as SDL lays out a logical size).
#include <gtest/gtest.h>

#include "frame_list.h"

TEST(Placement, CrispPicturesTakeWholeScreenPixelsWhereTheScreenAllows) {
  struct Case {
    int width, height, block;
    double scale;
    int left, top, right, bottom;
  } cases[] = {
      {1280, 800, 2, 1.5, 160, 40, 1120, 760},     // 3 screen pixels a picture pixel
      {1366, 768, 2, 1.5, 203, 24, 1163, 744},     // 3
      {1920, 1080, 2, 2.0, 320, 60, 1600, 1020},   // 4
      {2560, 1440, 2, 3.0, 320, 0, 2240, 1440},    // 6, the height filled
      {3840, 2160, 2, 4.5, 480, 0, 3360, 2160},    // 9
      {1024, 768, 2, 1.5, 32, 24, 992, 744},       // 3 of 3.2
      {1280, 1024, 2, 2.0, 0, 32, 1280, 992},      // across: exactly 4
      {640, 480, 2, 1.0, 0, 0, 640, 480},          // the window
      {960, 720, 2, 1.5, 0, 0, 960, 720},          // a window at 1.5 times
      {800, 600, 2, 1.25, 0, 0, 800, 600},         // 2 of 2.5 would keep only 80 %
      {1000, 700, 2, 700.0f / 480, 33, 0, 966, 700},  // 2 of 2.9 would keep 69 %
      // Smoothed pictures fill.
      {1280, 800, 0, 800.0f / 480, 107, 0, 1173, 800},
      {1920, 1080, 0, 2.25, 240, 0, 1680, 1080},
  };
  for (const Case& c : cases) {
    const sdl::Placement placed = sdl::PlaceFrame(640, 480, c.width, c.height, c.block);
    const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) +
                             (c.block ? ", crisp" : ", smoothed");
    EXPECT_DOUBLE_EQ(placed.scaleX, c.scale) << what;
    EXPECT_DOUBLE_EQ(placed.scaleY, c.scale) << what;
    EXPECT_EQ(placed.frame.left, c.left) << what;
    EXPECT_EQ(placed.frame.top, c.top) << what;
    EXPECT_EQ(placed.frame.right, c.right) << what;
    EXPECT_EQ(placed.frame.bottom, c.bottom) << what;
  }
}
