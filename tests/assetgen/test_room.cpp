// The room the band plays in: a click sent into it rings on for about as long as the room
// is said to (its low notes: the walls swallow the highs sooner), darkening, and reaches the
// two ears differently.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sfx_room.h"
#include "spectrum.h"

namespace {

// The room's answer to one click at frame 0 of a take of two seconds that does not loop.
sfx::Take Answer(const sfx::Room& room) {
  sfx::Take click(2 * sfx::kRate, false), mix(2 * sfx::kRate, false);
  click.left[0] = click.right[0] = 1.0f;
  sfx::AddRoom(room, click, mix);
  return mix;
}

// Power in dB of both channels over frames [first, first + count).
double PowerDb(const sfx::Take& take, int first, int count) {
  double sum = 0;
  for (int i = first; i < first + count; ++i)
    sum += static_cast<double>(take.left[i]) * take.left[i] + static_cast<double>(take.right[i]) * take.right[i];
  return 10 * std::log10(sum / count + 1e-30);
}

// The take under about 300 Hz.
sfx::Take Low(sfx::Take take) {
  for (std::vector<float>* channel : {&take.left, &take.right}) {
    float low = 0;
    for (float& s : *channel) s = low += 0.04f * (s - low);
  }
  return take;
}

TEST(Room, RingsForAsLongAsItIsSaidTo) {
  const sfx::Room room{0.8f, 3000, 1.0f, 0.01f};
  const sfx::Take answer = Low(Answer(room));
  const int window = sfx::kRate / 20;
  // From its first 50 ms to the 50 ms 0.4 s later, half the time to fall 60 dB: about 30.
  const double early = PowerDb(answer, sfx::kRate / 20, window);
  const double later = PowerDb(answer, sfx::kRate / 20 + 2 * sfx::kRate / 5, window);
  EXPECT_NEAR(early - later, 30.0, 6.0);
  EXPECT_LT(PowerDb(answer, 0, static_cast<int>(0.009f * sfx::kRate)), -200.0) << "heard before its predelay";
}

TEST(Room, AnswersTheTwoEarsApart) {
  const sfx::Take answer = Answer({1.0f, 3000, 1.0f, 0.01f});
  double left = 0, right = 0, both = 0;
  for (int i = 0; i < answer.frames; ++i) {
    left += static_cast<double>(answer.left[i]) * answer.left[i];
    right += static_cast<double>(answer.right[i]) * answer.right[i];
    both += static_cast<double>(answer.left[i]) * answer.right[i];
  }
  EXPECT_LT(std::fabs(both / std::sqrt(left * right)), 0.3);
  EXPECT_NEAR(10 * std::log10(left / right), 0.0, 1.5) << "one ear hears more of the room";
}

// The walls swallow the highs: the tail's share over 5 kHz is far under its share of a click.
TEST(Room, IsDarkerThanWhatIsSentToIt) {
  const sfx::Take answer = Answer({1.0f, 2500, 1.0f, 0.01f});
  std::vector<float> tail(answer.left.begin() + sfx::kRate / 10, answer.left.begin() + sfx::kRate / 10 + 8192);
  const std::vector<double> power = PowerSpectrum(tail);
  double all = 0, high = 0;
  for (size_t k = 1; k < power.size(); ++k) {
    all += power[k];
    if (static_cast<double>(k) * sfx::kRate / 8192 > 5000) high += power[k];
  }
  // A click's power is spread evenly: 77 % of it lies over 5 kHz.
  EXPECT_LT(high / all, 0.1);
}

}  // namespace
