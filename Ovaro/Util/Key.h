#pragma once
// The key rule shared by pool titles and audio cue names: a display name becomes a compact key of
// ASCII letters and digits.
#include <string>
#include <string_view>

namespace Ovaro {

/// "Bob's Egg!" -> "BobEgg", "9 Lives" -> "_9Lives". Drops every byte that is not an ASCII letter,
/// digit or space, a letter s right after an apostrophe or double quote (a possessive), then the spaces;
/// a leading digit gets a "_" in front.
inline std::string MakeKey(std::string_view input) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::string out;
  const bool leadingDigit = !input.empty() && isDigit(input.front());
  out.reserve(input.size() + 1);
  if (leadingDigit) out.push_back('_');
  for (size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    if (!isLetter(c) && !isDigit(c)) continue;  // spaces go too: the second step removes them anyway
    // The look-behind reads the input, not the filtered text: "it's" and "it\"s" both lose the s.
    if ((c == 's' || c == 'S') && i > 0 && (input[i - 1] == '\'' || input[i - 1] == '"')) continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace Ovaro
