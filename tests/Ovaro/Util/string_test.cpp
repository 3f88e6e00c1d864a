/*
 * Fixes the exact text that the String helpers produce: colour tags, hexadecimal numbers,
 * composite formats, shortened currency amounts and simple wrapping. The tests compare whole
 * strings, so a change in padding, letter case or rounding shows up at once. The currency tests
 * also depend on CurrencyFormatter rows, each pairing an upper bound with a suffix, and on how
 * toCurrency picks among them. Nothing here needs a world or any set-up.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Ovaro/Util/String.h"

namespace Ovaro {
namespace {

TEST(StringColor, FloatColourCodesEachChannelAsTwoHexDigits) {
  struct Case {
    engine::Color color;
    const char* code;
  };
  for (const Case& c : {Case{{0, 0, 1, 1}, "0000ffff"}, Case{{1, 0, 0, 1}, "ff0000ff"},
                        // Exact halves go to the even neighbour: 127.5 -> 128, 128.5 -> 128, 2.5 -> 2.
                        Case{{0.5f, 0, 0, 0}, "80000000"}, Case{{128.5f / 255.0f, 2.5f / 255.0f, 0, 1}, "800200ff"},
                        // Out-of-range channels are held to the byte range: the code stays eight digits.
                        Case{{2.0f, -0.5f, 0, 1}, "ff0000ff"}}) {
    EXPECT_EQ(String::color("Audio Initialized.", c.color),
              std::string("<color=#") + c.code + ">Audio Initialized.</color>")
        << c.code;
  }
}

TEST(StringColor, ByteColourAndColourText) {
  EXPECT_EQ(String::color("x", engine::Color32{10, 0, 255, 128}), "<color=#0a00ff80>x</color>");
  // A colour given as text goes into the tag as it is: its case is kept and it is not checked to
  // be hexadecimal, as "red" below shows.
  EXPECT_EQ(String::color("Request banner", "FF0000"), "<color=#FF0000>Request banner</color>");
  // The text is not a format: braces in it stay as they are.
  EXPECT_EQ(String::color("{0} {}", "red"), "<color=#red>{0} {}</color>");
}

TEST(StringHex, ToHexTable) {
  struct Case {
    int32_t value;
    const char* result;
    const char* text;
  };
  for (const Case& c : {Case{0, "", "00"}, Case{5, "", "05"}, Case{10, "", "0a"}, Case{15, "", "0f"},
                        Case{16, "", "10"}, Case{128, "", "80"}, Case{255, "x", "ffx"}, Case{256, "", "100"},
                        Case{4096, "", "1000"}, Case{0xabcdef, "", "abcdef"}, Case{1 << 24, "", "1000000"},
                        // Past 2^24 a float would drop the low bit; the text must still be exact.
                        Case{(1 << 24) + 1, "", "1000001"}, Case{std::numeric_limits<int32_t>::max(), "", "7fffffff"},
                        Case{-255, "", "-ff"}, Case{std::numeric_limits<int32_t>::min(), "", "-80000000"}}) {
    // The second argument ends up behind the digits, so 255 with "x" reads "ffx". Short values are
    // padded to two digits, and a minus sign stands before the digits of the magnitude. For the
    // smallest int that magnitude is 2^31, which int32_t cannot hold.
    EXPECT_EQ(String::toHex(c.value, c.result), c.text) << c.value;
  }
}

TEST(StringHex, GetHexString) {
  EXPECT_EQ(String::getHexString(0, false), "0");
  // The flag doubles the zero and leaves other digits alone, as 9 shows on the next line.
  EXPECT_EQ(String::getHexString(0, true), "00");
  EXPECT_EQ(String::getHexString(9, true), "9");
  EXPECT_EQ(String::getHexString(11, false), "b");
  EXPECT_EQ(String::getHexString(15, false), "f");
  // A single digit covers 0 to 15; outside that range the result is empty and no error is raised.
  EXPECT_EQ(String::getHexString(16, false), "");
  EXPECT_EQ(String::getHexString(-1, false), "");
}

TEST(StringFormat, CompositeFormatting) {
  EXPECT_EQ(String::format("{0} Initialized", std::string("Audio")), "Audio Initialized");
  EXPECT_EQ(String::format("<color=#{1}>{0}</color>", "t", "0000ffff"), "<color=#0000ffff>t</color>");
  // Arguments may be used repeatedly and in any order, and doubled braces come out as single ones
  // without being replaced.
  EXPECT_EQ(String::format("{1}{0}{1} {{0}}", 1, 'x'), "x1x {0}");
  std::vector<std::string> parts{"a", "b", "c"};
  // A container supplies its elements as the numbered arguments; it is not formatted as one value.
  EXPECT_EQ(String::format("{2}{1}{0}", parts), "cba");
  std::vector<int> numbers{7, 8};
  EXPECT_EQ(String::format("{0}-{1}", std::span<const int>(numbers)), "7-8");
  EXPECT_THROW(String::format("{1}", 5), fmt::format_error);
}

TEST(StringCurrency, StandardTable) {
  const auto& table = CurrencyFormatter::Standard();
  // Comparing addresses shows that repeated calls return the same table rather than building a new
  // one.
  EXPECT_EQ(&table, &CurrencyFormatter::Standard());
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].output, " ");
  EXPECT_EQ(table[3].maxValue, 1e12);

  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{999.4, "999"}, Case{999.5, "1.000K"}, Case{-20, "-20"}, Case{-5000, "-5000"}, Case{0, "0"},
                        Case{12345, "12.345K"}, Case{12005, "12.005K"}, Case{999999, "999.999K"},
                        Case{1000000, "1.000M"}, Case{1234567, "1.234M"}, Case{2500000000.0, "2.500B"},
                        // Past the last bound the largest row serves.
                        Case{1.5e12, "1500.000B"}}) {
    // The amount is rounded before a row is chosen: 999.5 becomes 1000 and reads "1.000K". The
    // three decimals are then cut, not rounded, so 1234567 gives 1.234M and not 1.235M. Negative
    // amounts stay plain whatever their size.
    EXPECT_EQ(String::toCurrency(c.value, table), c.text) << c.value;
  }
  EXPECT_EQ(String::toCurrency(int32_t{12345}, table), "12.345K");
  EXPECT_EQ(String::toCurrency(int32_t{999}, table), "999");
  EXPECT_EQ(String::toCurrency(std::numeric_limits<int32_t>::max(), table), "2.147B");
}

TEST(StringCurrency, RowChoiceTakesTheSmallestBoundAboveTheAmountFirstOnTies) {
  std::vector<CurrencyFormatter> table{{1e9, "big"}, {1e6, "first"}, {1e6, "second"}};
  // 5000 lies below all three bounds. The smallest, 1e6, appears twice and the earlier row wins,
  // so the table need not be sorted, but the order of equal bounds matters.
  EXPECT_EQ(String::toCurrency(5000.0, table), "5.000first");
  // Without rows there is no suffix to choose, and the amount is written in full.
  EXPECT_EQ(String::toCurrency(5000.0, std::span<const CurrencyFormatter>()), "5000");
}

TEST(StringWrap, LineEndAndInsertion) {
  EXPECT_EQ(String::endline("a"), "a\n");
  EXPECT_EQ(String::insert("Device", "(", ")"), "(Device)");
  EXPECT_EQ(String::insertBefore("b", "a"), "ab");
  EXPECT_EQ(String::insertAfter("b", "a"), "ba");
}

}  // namespace
}  // namespace Ovaro
