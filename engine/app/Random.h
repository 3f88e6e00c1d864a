#pragma once
// The engine's one random generator, shared by everything and seedable for reproducible runs.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void seed(uint64_t seed);
  /// Uniform integer from `minInclusive` to `maxExclusive`; `minInclusive` when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  /// Uniform float from `min` to `max`, both inclusive.
  static float range(float min, float max);
  /// Uniform float from 0 to 1.
  static float value();
  static std::mt19937_64& generator();
};

}  // namespace engine
