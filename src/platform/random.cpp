// The game's one random sequence.
#include <random>

#include "platform.h"

namespace {
std::mt19937 generator;
}

void SeedRandom(uint32_t seed) { generator.seed(seed); }

int32_t RandomInt(int32_t lowest, int32_t highest) {
  uint32_t span = static_cast<uint32_t>(highest) - static_cast<uint32_t>(lowest) + 1u;
  uint32_t draw = static_cast<uint32_t>(generator());
  uint32_t offset = span == 0 ? draw : draw % span;  // span 0: the whole 32-bit range
  return static_cast<int32_t>(static_cast<uint32_t>(lowest) + offset);
}
