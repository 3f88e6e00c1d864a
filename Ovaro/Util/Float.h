#pragma once
// Single-precision float helpers: powers and roots, clamping, moving to multiples, digit sequences.
#include <cstdint>
#include <iterator>

namespace engine {
class Behaviour;
}

namespace Ovaro {

/// The decimal digits of a non-negative whole number, most significant first, as a lazy one-way
/// sequence: each step computes one digit, and each new iteration starts over from the source.
class DigitSequence {
 public:
  explicit DigitSequence(double source) : source_(source) {}

  /// One iteration over the digits. It cannot be rewound: `reset` throws NotSupported.
  class Enumerator {
   public:
    /// Computes the next digit; false once the digits are exhausted.
    bool moveNext();
    [[nodiscard]] double current() const { return current_; }
    [[noreturn]] void reset();

   private:
    friend class DigitSequence;
    explicit Enumerator(double source) : source_(source) {}
    double source_;
    double factor_ = 0;
    double part_ = 0;
    double current_ = 0;
    bool started_ = false;
  };

  class iterator {
   public:
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    iterator() : enumerator_(0) {}
    double operator*() const { return enumerator_.current(); }
    iterator& operator++() {
      atEnd_ = !enumerator_.moveNext();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return atEnd_; }

   private:
    friend class DigitSequence;
    explicit iterator(Enumerator e) : enumerator_(e) { ++*this; }
    Enumerator enumerator_;
    bool atEnd_ = true;
  };

  /// A fresh iteration; nothing is computed until its first `moveNext`.
  [[nodiscard]] Enumerator getEnumerator() const { return Enumerator(source_); }
  [[nodiscard]] iterator begin() const { return iterator(getEnumerator()); }
  [[nodiscard]] std::default_sentinel_t end() const { return {}; }

 private:
  double source_;
};

class Float {
 public:
  Float() = delete;

  /// `value` when > 0, else -`value`.
  static float abs(float value);
  /// t (clamped to 0..1 in single precision) x b + (1 - t) x a, in double. `behaviour` is not used.
  static double Lerp(const engine::Behaviour* behaviour, double a, double b, float t);
  /// |`to` - `from`|, computed as sqrt(pow(to - from, 2)).
  static float distance(float from, float to);
  /// `value` raised to `p`, in single precision.
  static float pow(float value, int32_t p);
  static float sqrt(float value);
  static float ceil(float value);
  /// `value` raised to `pow`, rounded half to even.
  static int32_t pow(float value, float pow);
  /// Logarithm of `value` to the base `base`, as a float.
  static float log(float value, int32_t base);
  /// The base-2 logarithm of `value` rounded half to even, as a float.
  static float log2(float value);
  /// `min` when `value` < `min`, else `max` when `value` > `max`, else `value` (the lower bound wins).
  static float clamp(float value, float min, float max);
  /// `value` moved toward zero to a multiple of `target`.
  static float floor(float value, float target);
  /// `value` narrowed to float, magnitudes beyond the largest float limited to it.
  static float toFloat(double value);
  /// For positive `value` and `round`, the smallest multiple of `round` not below `value`; `round` 0 keeps `value`.
  static float roundTo(float value, float round);
  /// The same rule in integers, with a truncating remainder; `round` 0 keeps `value`.
  static int32_t roundTo(int32_t value, int32_t round);
  /// The decimal digits of `source` (a non-negative whole number), lazily.
  static DigitSequence GetDigits(double source) { return DigitSequence(source); }
};

namespace detail {
/// Nearest whole number, exact halves to the even neighbour; NaN and infinities pass through.
float roundHalfEven(float value);
}  // namespace detail

}  // namespace Ovaro
