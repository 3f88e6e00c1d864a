#include "engine/app/Random.h"

namespace engine {

std::mt19937_64& Random::generator() {
  // no reset: seeded by the program (--seed) or by the test that needs a sequence
  static std::mt19937_64 g(0x7a6b1eULL);
  return g;
}
void Random::seed(uint64_t s) { generator().seed(s); }
int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // This distribution includes both bounds, hence the minus one: range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(generator());
}
float Random::range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(generator());
}
float Random::value() { return range(0.0f, 1.0f); }

}  // namespace engine
