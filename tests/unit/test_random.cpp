// The game's random sequence: MT19937 and its inclusive range rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform.h"

// Checks RandomInt against the standard library's MT19937 after both take the same seed through
// SeedRandom. Each expected value is the low bound plus one raw output's remainder by the size of
// the range, and a whole run of draws must agree, so one extra or missing draw would show.
TEST(Random, IsTheStandardMersenneTwisterWithTheRangeTakenByRemainder) {
  // MT19937's first output for seed 5489 is 3499211612.
  SeedRandom(5489);
  EXPECT_EQ(RandomInt(1, 100), 1 + static_cast<int32_t>(3499211612u % 100));

  struct Case {
    uint32_t seed;
    int32_t lowest, highest;
  } cases[] = {{1000, 1, 100}, {1000, 0, 1}, {77, 342, 390}, {77, 200, 312}, {123456789, 1, 6},
               {4294967295u, -5, 5}};
  for (const Case& c : cases) {
    std::mt19937 reference(c.seed);
    SeedRandom(c.seed);
    uint32_t span = static_cast<uint32_t>(c.highest - c.lowest + 1);
    for (int i = 0; i < 200; ++i) {
      int32_t expected = c.lowest + static_cast<int32_t>(static_cast<uint32_t>(reference()) % span);
      int32_t got = RandomInt(c.lowest, c.highest);
      ASSERT_EQ(got, expected) << "seed " << c.seed << " draw " << i;
      ASSERT_GE(got, c.lowest);
      ASSERT_LE(got, c.highest);
    }
  }
}

TEST(Random, TheWholeIntegerRangeTakesTheRawOutput) {
  // Here highest - lowest + 1 wraps to 0 in 32 bits, which cannot be a divisor, so the raw output
  // is added to lowest without a remainder.
  SeedRandom(5489);
  // lowest + 3499211612, wrapped to 32 bits.
  EXPECT_EQ(RandomInt(INT32_MIN, INT32_MAX), 1351727964);
}
