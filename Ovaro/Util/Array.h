#pragma once
// Helpers over sequences: fill, a random element from the engine's shared generator, visiting in order.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <ranges>
#include <stdexcept>

#include "engine/app/Random.h"

namespace Ovaro {

class Array {
 public:
  Array() = delete;

  /// Sets every element of `value` to `dflt`, in place, and returns `value`.
  template <class A>
  static A& clear(A& value, const std::ranges::range_value_t<A>& dflt) {
    std::ranges::fill(value, dflt);
    return value;
  }

  /// A random element of `ar`, drawn from engine::Random. The sequence is walked twice (once to count,
  /// once to fetch), so any sequence that can be iterated again serves. Throws std::out_of_range when
  /// the drawn position is not there: an empty sequence, or one that shrank between the two walks.
  template <std::ranges::range R>
  static std::ranges::range_value_t<R> GetRandomElement(R&& ar) {
    int64_t n = 0;
    for (auto it = std::ranges::begin(ar); it != std::ranges::end(ar); ++it) ++n;
    int32_t i =
        engine::Random::range(0, static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max())));
    int32_t position = 0;
    for (auto it = std::ranges::begin(ar); it != std::ranges::end(ar); ++it, ++position) {
      if (position == i) return *it;
    }
    throw std::out_of_range(n == 0 ? "GetRandomElement: the sequence is empty"
                                   : "GetRandomElement: the sequence changed while an element was drawn");
  }

  /// Calls `callback(element)` for each element, in order.
  template <std::ranges::range R, class F>
  requires std::invocable<F&, std::ranges::range_reference_t<R>>
  static void forEach(R&& ar, F&& callback) {
    for (auto&& element : ar) callback(element);
  }

  /// Calls `callback(element, position)` for each element, positions counted from 0.
  template <std::ranges::range R, class F>
  requires std::invocable<F&, std::ranges::range_reference_t<R>, int32_t>
  static void forEach(R&& ar, F&& callback) {
    int32_t position = 0;
    for (auto&& element : ar) callback(element, position++);
  }
};

}  // namespace Ovaro
