/*
 * Pins down the number helpers in Int and Float, above all at their edges: ties, negative values,
 * zero steps and the limits of int32_t and float. The helpers are called directly and share no
 * state, so the tests can run in any order. Several of them take a table of cases and stream the
 * input into the failure message, which tells the rows apart. The digit tests go through
 * DigitSequence, which is read either with an explicit enumerator or as a C++ range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ranges>
#include <vector>

#include "Ovaro/Util/Errors.h"
#include "Ovaro/Util/Float.h"
#include "Ovaro/Util/Int.h"

namespace Ovaro {
namespace {

// Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The floats just beside 2.5 show
// that nothing but an exact tie takes that path.
TEST(IntRound, HalvesGoToTheEvenNeighbour) {
  struct Case {
    float value;
    int32_t rounded;
  };
  for (const Case& c :
       {Case{2.5f, 2}, Case{3.5f, 4}, Case{0.5f, 0}, Case{1.5f, 2}, Case{-2.5f, -2}, Case{-3.5f, -4},
        Case{2.4999998f, 2}, Case{2.5000002f, 3}, Case{-0.4f, 0}, Case{127.5f, 128}, Case{128.5f, 128},
        Case{16777216.0f, 16777216},
        // Outside the int range the result saturates; NaN has no nearest integer.
        Case{1e10f, std::numeric_limits<int32_t>::max()}, Case{-1e10f, std::numeric_limits<int32_t>::min()},
        Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    EXPECT_EQ(Int::round(c.value), c.rounded) << c.value;
  }
}

TEST(IntHelpers, FloorClampAbsLog) {
  EXPECT_EQ(Int::floor(7, 5), 5);
  EXPECT_EQ(Int::floor(-7, 5), -5);  // toward zero, not down
  EXPECT_EQ(Int::floor(10, 5), 10);
  // A step of zero hands the value back instead of dividing by it.
  EXPECT_EQ(Int::floor(7, 0), 7);
  // The quotient of the smallest int and -1 does not fit in int32_t, so this pair must not reach a
  // plain integer division.
  EXPECT_EQ(Int::floor(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Int::floor(-0.5f), -1);
  EXPECT_EQ(Int::floor(2.99f), 2);

  // With the bounds swapped, 5 is below the lower bound 10 and that decides the result; the upper
  // bound 0 no longer matters.
  EXPECT_EQ(Int::clamp(5, 10, 0), 10);  // the lower bound is tested first
  EXPECT_EQ(Int::clamp(5, 0, 10), 5);
  EXPECT_EQ(Int::clamp(11, 0, 10), 10);

  EXPECT_EQ(Int::abs(-3), 3);
  // The smallest int has no positive counterpart in int32_t, so it comes back unchanged and the
  // result is negative.
  EXPECT_EQ(Int::abs(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Int::toInt(uint8_t{255}), 255);

  // In floating point, log(1000) / log(10) can land just below 3; cutting off the fraction would
  // then give 2.
  EXPECT_EQ(Int::log(1000, 10), 3);
  EXPECT_EQ(Int::log(8, 2), 3);
  EXPECT_EQ(Int::log2(1024), 10);
  EXPECT_EQ(Int::log2(3), 2);  // 1.58 rounds up
}

TEST(FloatHelpers, ClampAbsDistance) {
  EXPECT_EQ(Float::clamp(5, 10, 0), 10);
  EXPECT_EQ(Float::clamp(-1, 0, 1), 0);
  EXPECT_EQ(Float::clamp(2, 0, 1), 1);
  EXPECT_EQ(Float::clamp(0.5f, 0, 1), 0.5f);
  EXPECT_EQ(Float::abs(-2.5f), 2.5f);
  EXPECT_EQ(Float::abs(3), 3);
  EXPECT_EQ(Float::distance(3, -1), 4);
  EXPECT_EQ(Float::distance(-1, 3), 4);
}

TEST(FloatHelpers, MovingToMultiples) {
  struct Case {
    float value, step, floored, roundedTo;
  };
  // floor moves toward zero; roundTo adds one step whenever there is a remainder.
  for (const Case& c : {Case{7, 5, 5, 10}, Case{10, 5, 10, 10}, Case{-7, 5, -5, 0}, Case{7.5f, 2.5f, 7.5f, 7.5f},
                        Case{1, 0.25f, 1, 1}, Case{0.3f, 1, 0, 1}}) {
    // For -7 and step 5, floor gives -5; a remainder is left, so roundTo adds 5 and gives 0, which
    // is not the nearest multiple.
    EXPECT_FLOAT_EQ(Float::floor(c.value, c.step), c.floored) << c.value << " " << c.step;
    EXPECT_FLOAT_EQ(Float::roundTo(c.value, c.step), c.roundedTo) << c.value << " " << c.step;
  }
  // roundTo treats a zero step as "leave the value alone". floor does not: 7 / 0 is infinity, and
  // infinity times 0 is NaN.
  EXPECT_EQ(Float::roundTo(7.3f, 0.0f), 7.3f);
  EXPECT_TRUE(std::isnan(Float::floor(7, 0)));  // plain float arithmetic: no error of its own

  EXPECT_EQ(Float::roundTo(7, 5), 10);
  EXPECT_EQ(Float::roundTo(10, 5), 10);
  EXPECT_EQ(Float::roundTo(-7, 5), 0);
  EXPECT_EQ(Float::roundTo(7, 0), 7);
  EXPECT_EQ(Float::roundTo(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::min());
}

TEST(FloatHelpers, PowersRootsAndLogarithms) {
  // An integer exponent keeps the fraction of the result, as 2 to the -1 shows. A float exponent
  // gives a result rounded to a whole number.
  EXPECT_EQ(Float::pow(2.0f, 10), 1024.0f);
  EXPECT_EQ(Float::pow(2.0f, -1), 0.5f);
  EXPECT_EQ(Float::pow(2.0f, 0.5f), 1);  // 1.414 rounded
  EXPECT_EQ(Float::pow(2.5f, 1.0f), 2);  // rounded half to even
  EXPECT_EQ(Float::sqrt(16), 4);
  EXPECT_EQ(Float::ceil(1.01f), 2);
  EXPECT_EQ(Float::ceil(-1.5f), -1);
  EXPECT_EQ(Float::log(1000, 10), 3.0f);
  EXPECT_EQ(Float::log(8, 2), 3.0f);
  // The value comes first and the base second. Unlike log2 below, the result keeps its fraction.
  EXPECT_FLOAT_EQ(Float::log(10, 100), 0.5f);
  EXPECT_EQ(Float::log2(3), 2.0f);
  EXPECT_EQ(Float::log2(0.5f), -1.0f);
}

TEST(FloatHelpers, ToFloatLimitsToTheLargestFloat) {
  EXPECT_EQ(Float::toFloat(1e300), std::numeric_limits<float>::max());
  EXPECT_EQ(Float::toFloat(-1e300), std::numeric_limits<float>::lowest());
  EXPECT_EQ(Float::toFloat(1.5), 1.5f);
  // This double is exactly the largest float, so the limit itself passes through.
  EXPECT_EQ(Float::toFloat(3.4028234663852886e38), std::numeric_limits<float>::max());
}

TEST(FloatHelpers, LerpClampsTInSinglePrecisionAndWidensIt) {
  EXPECT_EQ(Float::Lerp(nullptr, 10, 20, 0.25f), 12.5);
  EXPECT_EQ(Float::Lerp(nullptr, 10, 20, 1.5f), 20);
  EXPECT_EQ(Float::Lerp(nullptr, 10, 20, -1), 10);
  // t is a float: 0.1f widened is 0.100000001490116..., not 0.1.
  EXPECT_EQ(Float::Lerp(nullptr, 0, 1, 0.1f), static_cast<double>(0.1f));
  // The subtraction happens in float and gives about 0.89999998. Doing it in double would give
  // about 0.8999999985, which this exact comparison rejects.
  EXPECT_EQ(Float::Lerp(nullptr, 1, 0, 0.1f), static_cast<double>(1.0f - 0.1f));
}

// Collects the sequence through its range interface, so these cases exercise begin, end and
// increment rather than moveNext.
std::vector<double> digits(double source) {
  std::vector<double> out;
  for (double d : Float::GetDigits(source)) out.push_back(d);
  return out;
}

TEST(FloatDigits, MostSignificantFirst) {
  using V = std::vector<double>;
  EXPECT_EQ(digits(345), (V{3, 4, 5}));
  EXPECT_EQ(digits(0), (V{0}));
  EXPECT_EQ(digits(7), (V{7}));
  EXPECT_EQ(digits(1000), (V{1, 0, 0, 0}));
  EXPECT_EQ(digits(90061), (V{9, 0, 0, 6, 1}));
  // Large whole numbers are counted in plain digits, not through an exponent text.
  V big(17, 0);
  // 1e16 has 17 digits, a one and sixteen zeros.
  big[0] = 1;
  EXPECT_EQ(digits(1e16), big);
}

TEST(FloatDigits, LazyOneWaySequenceThatStartsOverWhenAskedAgain) {
  static_assert(std::ranges::input_range<DigitSequence>);
  DigitSequence sequence = Float::GetDigits(42);
  auto first = sequence.getEnumerator();
  ASSERT_TRUE(first.moveNext());
  EXPECT_EQ(first.current(), 4);
  // A second iteration is independent and starts from the source given.
  auto second = sequence.getEnumerator();
  ASSERT_TRUE(second.moveNext());
  EXPECT_EQ(second.current(), 4);
  // The first enumerator goes on to 2 although the second was started and advanced in between, so
  // the position belongs to the enumerator and not to the sequence.
  ASSERT_TRUE(first.moveNext());
  EXPECT_EQ(first.current(), 2);
  EXPECT_FALSE(first.moveNext());
  EXPECT_FALSE(first.moveNext());  // stays finished
  EXPECT_THROW(first.reset(), NotSupported);
  // Catching the same refusal as std::logic_error ties NotSupported to the standard exception
  // types that callers may handle.
  EXPECT_THROW(second.reset(), std::logic_error);
  EXPECT_EQ(std::ranges::distance(sequence), 2);
  // Counting a second time gives 2 again, because walking the range does not use up the sequence.
  EXPECT_EQ(std::ranges::distance(sequence), 2);
}

}  // namespace
}  // namespace Ovaro
