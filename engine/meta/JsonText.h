#pragma once
// The one reader of JSON text from outside the program (saves, preferences, scenes, templates,
// configuration assets, charts). Nesting is limited while the text is parsed, so a value nested
// deeper than any of our files is refused before it is built: the library copies and compares
// values recursively, and a deep one overflows a thread's stack.
#include <string>
#include <string_view>

#include "engine/meta/JsonFwd.h"

namespace engine {

/// Our deepest files nest 16 levels (a scene's object tree); this leaves room for deeper authored
/// trees and stays far below what a 256 KB thread stack holds.
inline constexpr int kMaxJsonDepth = 128;

/// Parses `text` into `out`. On failure returns false, leaves `out` null and says why in `why`:
/// "malformed JSON" or "nested deeper than 128 levels".
bool parseJson(std::string_view text, Json& out, std::string& why, int maxDepth = kMaxJsonDepth);

}  // namespace engine
