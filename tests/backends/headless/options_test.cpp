// Command-line values: the numbers a run can use and the platform preferences the store can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "backends/headless/Options.h"

namespace {

using backends::PrefSetting;
using backends::UsageError;

// Feeds tables of values to checkRunOptions() and parsePref() and checks which are accepted, what
// type they take and what a refusal says. A preference is split at its first '=', and its value
// becomes an int, a float or text according to how it reads. A number outside the range of its
// type is refused with UsageError, not kept as text.
TEST(RunOptions, NaNInfinityAndValuesPastARunAreRefused) {
  // NaN compares false with every number, so a check that only asks whether a value is too small
  // or too large would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    // Lambdas without captures convert to this pointer, so each row can choose the field it sets.
    void (*set)(backends::RunOptions&, double);
    double value;
    bool ok;
  } cases[] = {
      {"seconds", [](auto& o, double v) { o.seconds = v; }, 30, true},
      {"seconds", [](auto& o, double v) { o.seconds = v; }, nan, false},
      {"seconds", [](auto& o, double v) { o.seconds = v; }, 1e18, false},
      {"seconds", [](auto& o, double v) { o.seconds = v; }, inf, false},
      {"fps", [](auto& o, double v) { o.fps = v; }, nan, false},
      {"fps", [](auto& o, double v) { o.fps = v; }, 1000, true},
      {"at", [](auto& o, double v) { o.screenshotAt = v; }, nan, false},
      {"at", [](auto& o, double v) { o.screenshotAt = v; }, -1, false},
      {"at", [](auto& o, double v) { o.screenshotAt = v; }, 0, true},
      {"at", [](auto& o, double v) { o.screenshotAt = v; }, 1e300, false},
      {"accuracy", [](auto& o, double v) { o.accuracy = v; }, nan, false},
      {"accuracy", [](auto& o, double v) { o.accuracy = v; }, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.value));
    // Fresh for each row: the other fields keep their defaults, so a refusal can only come from
    // the one being set.
    backends::RunOptions o;
    c.set(o, c.value);
    if (c.ok)
      EXPECT_NO_THROW(backends::checkRunOptions(o));
    else
      EXPECT_THROW(backends::checkRunOptions(o), UsageError);
  }
}

TEST(Prefs, ValuesAreTypedAsTheStoreHoldsThem) {
  const struct {
    const char* text;
    std::variant<int, float, std::string> value;
  } cases[] = {
      {"Is_Show_Ads=0", 0},
      {"K=-2147483648", std::numeric_limits<int>::min()},
      {"K=+2147483647", std::numeric_limits<int>::max()},
      {"K=0.25", 0.25f},
      {"K=-3e5", -3e5f},
      {"K=hello", std::string("hello")},
      {"K=", std::string("")},
      {"K=a=b", std::string("a=b")},
      {"K=12abc", std::string("12abc")},
      {"Ключ=значение", std::string("значение")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PrefSetting p = backends::parsePref(c.text);
    // Variants are equal only if they hold the same alternative, so the type is checked along with
    // the value: an int 0 would not equal a float 0. "12abc" stays text because the whole value
    // must read as a number.
    EXPECT_EQ(p.value, c.value);
  }
  EXPECT_EQ(backends::parsePref("Ключ=1").key, "Ключ");
}

TEST(Prefs, WhatTheStoreCannotHoldIsRefusedWithAReason) {
  // These must not be changed silently: 4294967296 is 2 to the power 32 and would wrap to 0 in 32
  // bits, and 1e-50 would round to 0 as a float.
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"novalue", "KEY=VALUE"},
      {"=1", "KEY=VALUE"},
      {"Is_Show_Ads=4294967296", "-2147483648 to 2147483647"},
      {"K=-2147483649", "-2147483648 to 2147483647"},
      {"K=99999999999999999999999", "-2147483648 to 2147483647"},
      {"K=nan", "finite"},
      {"K=inf", "finite"},
      {"K=-infinity", "finite"},
      {"K=1e40", "beyond what a float"},
      {"K=1e-50", "beyond what a float"},
      {"K\xff=1", "UTF-8"},
      {"K=\xc3\x28", "UTF-8"},
      {"K=\xed\xa0\x80", "UTF-8"},  // a surrogate
      {"K=\xc0\xaf", "UTF-8"},      // an overlong '/'
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      backends::parsePref(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      // The cast is needed where char is signed, since the byte 0xFF would then compare as -1 and
      // never match.
      for (char ch : std::string(e.what())) EXPECT_NE(static_cast<unsigned char>(ch), 0xFF);  // echoed escaped
    }
  }
}

}  // namespace
