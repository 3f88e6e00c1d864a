// Enum names from the one table per enum: every value by its name and back, and what a number
// outside the table gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "engine/meta/EnumNames.h"

namespace enum_names_test {
// The macros below tie each enum to a list of texts, and the tests go through it both ways:
// enumName from value to text, enumFromName from text back to value.
enum class Closed { A, B, C };
enum class Open : int32_t { First, Second };
enum class Small : uint8_t { Zero, One };
}  // namespace enum_names_test

// Texts are matched to values by position, counting from 0, so their order must follow the
// enumerators.
ENGINE_ENUM_NAMES(enum_names_test::Closed, "A", "B", "C");
ENGINE_OPEN_ENUM_NAMES(enum_names_test::Open, "first", "second thing");
ENGINE_ENUM_NAMES(enum_names_test::Small, "zero", "one");

namespace {

using engine::meta::enumFromName;
using engine::meta::enumName;
using enum_names_test::Closed;
using enum_names_test::Open;
using enum_names_test::Small;

TEST(EnumNames, EveryValueHasItsTableNameAndComesBackFromIt) {
  for (Closed c : {Closed::A, Closed::B, Closed::C}) EXPECT_EQ(enumFromName<Closed>(enumName(c)), c);
  EXPECT_STREQ(enumName(Closed::C), "C");
  EXPECT_STREQ(enumName(Open::Second), "second thing");
  EXPECT_STREQ(enumName(Small::One), "one");
  static_assert(enumName(Closed::B)[0] == 'B', "usable at compile time");
}

TEST(EnumNames, NumbersOutsideTheTableHaveNoName) {
  EXPECT_STREQ(enumName(static_cast<Open>(2)), "");
  // The underlying type is signed, so a check against the upper end alone would let -1 through.
  EXPECT_STREQ(enumName(static_cast<Open>(-1)), "");
  EXPECT_STREQ(enumName(static_cast<Small>(200)), "");
}

TEST(EnumNames, OnlyAWholeNameIsFound) {
  // A leading part of "second thing" is not enough.
  EXPECT_EQ(enumFromName<Open>("second"), std::nullopt);
  EXPECT_EQ(enumFromName<Open>("second thing"), Open::Second);
  // Case counts too: the table holds "A".
  EXPECT_EQ(enumFromName<Closed>("a"), std::nullopt);
  EXPECT_EQ(enumFromName<Closed>(""), std::nullopt);
}

}  // namespace
