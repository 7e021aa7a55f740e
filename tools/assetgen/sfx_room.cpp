#include "sfx_room.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace sfx {

namespace {

// A line that feeds its output back through a darkening filter: one family of reflections.
class Comb {
 public:
  Comb(int delay, float feedback, float darken)
      : line_(static_cast<size_t>(std::max(1, delay))), feedback_(feedback), darken_(darken) {}
  float Step(float in) {
    const float out = line_[at_];
    dark_ += darken_ * (out - dark_);
    line_[at_] = in + feedback_ * dark_;
    if (++at_ == line_.size()) at_ = 0;
    return out;
  }

 private:
  std::vector<float> line_;
  float feedback_, darken_;
  float dark_ = 0;
  size_t at_ = 0;
};

// Passes every frequency at one level and smears it in time: the reflections thicken.
class Diffuser {
 public:
  Diffuser(int delay, float gain) : line_(static_cast<size_t>(std::max(1, delay))), gain_(gain) {}
  float Step(float in) {
    const float delayed = line_[at_];
    const float into = in + gain_ * delayed;
    line_[at_] = into;
    if (++at_ == line_.size()) at_ = 0;
    return delayed - gain_ * into;
  }

 private:
  std::vector<float> line_;
  float gain_;
  size_t at_ = 0;
};

// Path lengths in milliseconds, no two sharing a factor that would ring as a tone; the two
// ears' differ.
constexpr std::array<float, 4> kCombsMs[2] = {{29.7f, 37.1f, 41.1f, 43.7f},
                                              {31.3f, 35.3f, 39.7f, 46.1f}};
constexpr std::array<float, 2> kDiffusersMs[2] = {{5.0f, 1.7f}, {4.3f, 1.3f}};

struct Ear {
  std::vector<Comb> combs;
  std::vector<Diffuser> diffusers;
  float Step(float in) {
    float sum = 0;
    for (Comb& comb : combs) sum += comb.Step(in);
    sum *= 0.25f;
    for (Diffuser& diffuser : diffusers) sum = diffuser.Step(sum);
    return sum;
  }
};

Ear MakeEar(const Room& room, int side) {
  const float darken =
      1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * room.tone / static_cast<float>(kRate));
  Ear ear;
  for (float ms : kCombsMs[side]) {
    const float seconds = ms * room.size / 1000.0f;
    ear.combs.emplace_back(static_cast<int>(std::lround(seconds * kRate)),
                           std::pow(10.0f, -3.0f * seconds / room.seconds), darken);
  }
  for (float ms : kDiffusersMs[side])
    ear.diffusers.emplace_back(static_cast<int>(std::lround(ms / 1000.0f * kRate)), 0.5f);
  return ear;
}

}  // namespace

void AddRoom(const Room& room, const Take& send, Take& mix) {
  if (room.seconds <= 0 || send.frames == 0) return;
  Ear ears[2] = {MakeEar(room, 0), MakeEar(room, 1)};
  const int predelay = std::max(0, static_cast<int>(std::lround(room.predelay * kRate)));
  // Round the loop twice: the second time the room still rings with the loop's end, as it
  // would if the music played on. A take that does not loop is heard once, from silence.
  const int passes = send.loops ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (int i = 0; i < send.frames; ++i) {
      const int from = send.loops ? ((i - predelay) % send.frames + send.frames) % send.frames
                                  : i - predelay;
      const float in = from >= 0 ? 0.5f * (send.left[from] + send.right[from]) : 0.0f;
      const float left = ears[0].Step(in), right = ears[1].Step(in);
      if (pass + 1 == passes) {
        mix.left[i] += left;
        mix.right[i] += right;
      }
    }
  }
}

}  // namespace sfx
