#pragma once
// Text helpers: composite formatting, rich-text colour tags, lower-case hexadecimal, amount abbreviation.
#include <fmt/args.h>
#include <fmt/format.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace Ovaro {

/// One row of an abbreviation table: amounts below `maxValue` are written with the suffix `output`.
struct CurrencyFormatter {
  double maxValue = 0;
  std::string output;

  CurrencyFormatter() = default;
  CurrencyFormatter(double maxValue_, std::string output_) : maxValue(maxValue_), output(std::move(output_)) {}

  /// " " below 10^3, "K" below 10^6, "M" below 10^9, "B" below 10^12; built once, the same table on every call.
  static const std::vector<CurrencyFormatter>& Standard();
};

class String {
 public:
  String() = delete;

  /// Composite formatting ("{0}", "{1}", "{{") of `input` with the given arguments.
  /// A malformed text or an index without an argument throws fmt::format_error.
  template <class... A>
  requires(sizeof...(A) >= 1) static std::string format(std::string_view input, const A&... result) {
    return fmt::format(fmt::runtime(input), result...);
  }
  /// The same with the arguments taken from an array.
  template <class T>
  static std::string format(std::string_view input, std::span<const T> result) {
    fmt::dynamic_format_arg_store<fmt::format_context> args;
    for (const T& arg : result) args.push_back(arg);
    return fmt::vformat(input, args);
  }
  template <class T>
  static std::string format(std::string_view input, const std::vector<T>& result) {
    return format(input, std::span<const T>(result));
  }

  /// `stringInput` in a colour tag whose code is the colour's eight hex digits (blue: "0000ffff").
  static std::string color(std::string_view stringInput, engine::Color color);
  /// The same for a colour of four bytes, used without scaling.
  static std::string color(std::string_view value, engine::Color32 color);
  /// `value` in a colour tag whose code is `color` as given ("FF0000").
  static std::string color(std::string_view value, std::string_view color);

  /// Lower-case hex text of `value`, at least two digits ("00", "0a", "ff", "100"), then `result`.
  /// A negative value is written as "-" and the hex text of its magnitude.
  static std::string toHex(int32_t value, std::string_view result);
  /// One lower-case hex digit of `value` (0 to 15); "00" for 0 when `doubleZero`. Other values give "".
  static std::string getHexString(int32_t value, bool doubleZero);

  /// The amount, abbreviated by `formats` from 1000 on ("12.345K"); halves round away from zero.
  static std::string toCurrency(double value, std::span<const CurrencyFormatter> formats);
  static std::string toCurrency(int32_t value, std::span<const CurrencyFormatter> formats);

  /// `value` and one line feed.
  static std::string endline(std::string_view value);
  static std::string insertBefore(std::string_view value, std::string_view insertor);
  static std::string insertAfter(std::string_view value, std::string_view insertor);
  /// `before` + `value` + `after`.
  static std::string insert(std::string_view value, std::string_view before, std::string_view after);
};

}  // namespace Ovaro
