#include "Ovaro/Util/String.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Ovaro/Util/Int.h"

namespace Ovaro {

namespace {

constexpr std::string_view kColorTag = "<color=#{1}>{0}</color>";

std::string tag(std::string_view text, std::string_view code) { return fmt::format(kColorTag, text, code); }

// A colour code has exactly two digits per channel; channels outside the byte range are held at its ends
// so that an over-bright or negative channel cannot garble the tag.
std::string channelCode(int32_t n) { return String::toHex(Int::clamp(n, 0, 255), ""); }

std::string hexDigits(int64_t value) {
  if (value < 16) {
    std::string digit = String::getHexString(static_cast<int32_t>(value), true);
    if (digit.size() == 1) digit.insert(digit.begin(), '0');
    return digit;
  }
  std::string text;
  if (value <= (int64_t{1} << 24)) {
    // Remainder and quotient in single precision, exact in this range.
    auto v = static_cast<int32_t>(value);
    while (v >= 16) {
      int32_t d = Int::round(std::fmod(static_cast<float>(v), 16.0f));
      text.insert(0, String::getHexString(d, false));
      v = Int::round(static_cast<float>(v - d) * 0.0625f);
    }
    value = v;
  } else {
    // Beyond 2^24 a float no longer holds every integer; whole-number arithmetic keeps the digits right.
    while (value >= 16) {
      text.insert(0, String::getHexString(static_cast<int32_t>(value % 16), false));
      value /= 16;
    }
  }
  text.insert(0, String::getHexString(static_cast<int32_t>(value), true));
  return text;
}

std::string currency(int64_t r, std::span<const CurrencyFormatter> formats) {
  if (r < 1000 || formats.empty()) return fmt::format("{}", r);
  // The row with the smallest bound above r, the first on ties; past every bound, the row of the largest.
  const CurrencyFormatter* row = nullptr;
  for (const CurrencyFormatter& f : formats) {
    if (f.maxValue > static_cast<double>(r) && (!row || f.maxValue < row->maxValue)) row = &f;
  }
  if (!row) {
    row = &*std::max_element(formats.begin(), formats.end(),
                             [](const auto& a, const auto& b) { return a.maxValue < b.maxValue; });
  }
  double unit = row->maxValue / 1000;
  double whole = std::floor(static_cast<double>(r) / unit);
  // Thousandths of a unit, always three digits: 12005 is 12.005K, not 12.5K.
  double thousandths = std::floor((static_cast<double>(r) - whole * unit) * 1000 / unit);
  if (!(thousandths >= 0)) thousandths = 0;
  if (thousandths > 999) thousandths = 999;
  return fmt::format("{:.0f}.{:03.0f}{}", whole, thousandths, row->output);
}

}  // namespace

const std::vector<CurrencyFormatter>& CurrencyFormatter::Standard() {
  static const std::vector<CurrencyFormatter> table{{1e3, " "}, {1e6, "K"}, {1e9, "M"}, {1e12, "B"}};
  return table;
}

std::string String::color(std::string_view stringInput, engine::Color color) {
  std::string code;
  for (float channel : {color.r, color.g, color.b, color.a}) code += channelCode(Int::round(channel * 255.0f));
  return tag(stringInput, code);
}

std::string String::color(std::string_view value, engine::Color32 color) {
  std::string code;
  for (uint8_t channel : {color.r, color.g, color.b, color.a}) code += toHex(channel, "");
  return tag(value, code);
}

std::string String::color(std::string_view value, std::string_view color) { return tag(value, color); }

std::string String::toHex(int32_t value, std::string_view result) {
  std::string text;
  if (value < 0) text += '-';
  text += hexDigits(value < 0 ? -static_cast<int64_t>(value) : value);
  text += result;
  return text;
}

std::string String::getHexString(int32_t value, bool doubleZero) {
  if (value == 0 && doubleZero) return "00";
  if (value >= 0 && value <= 9) return std::string(1, static_cast<char>('0' + value));
  if (value >= 10 && value <= 15) return std::string(1, "abcdef"[value - 10]);
  return "";
}

std::string String::toCurrency(double value, std::span<const CurrencyFormatter> formats) {
  double rounded = std::round(value);  // halves away from zero
  int64_t r = 0;
  if (rounded >= 9.2e18) {
    r = std::numeric_limits<int64_t>::max();
  } else if (rounded <= -9.2e18) {
    r = std::numeric_limits<int64_t>::min();
  } else if (!std::isnan(rounded)) {
    r = static_cast<int64_t>(rounded);
  }
  return currency(r, formats);
}

std::string String::toCurrency(int32_t value, std::span<const CurrencyFormatter> formats) {
  return currency(value, formats);
}

std::string String::endline(std::string_view value) { return std::string(value) + '\n'; }

std::string String::insertBefore(std::string_view value, std::string_view insertor) {
  return std::string(insertor) + std::string(value);
}

std::string String::insertAfter(std::string_view value, std::string_view insertor) {
  return std::string(value) + std::string(insertor);
}

std::string String::insert(std::string_view value, std::string_view before, std::string_view after) {
  std::string text(before);
  text += value;
  text += after;
  return text;
}

}  // namespace Ovaro
