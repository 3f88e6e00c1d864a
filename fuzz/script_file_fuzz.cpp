// The --script file: any text either parses to timed actions or throws a ScriptError that names
// the line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backends/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    for (const auto& a : backends::parseScript(text)) {
      if (!std::isfinite(a.at) || a.at < 0 || a.line < 1) __builtin_trap();
      if ((a.kind == backends::ScriptAction::Kind::Key || a.kind == backends::ScriptAction::Kind::Press ||
           a.kind == backends::ScriptAction::Kind::Release) &&
          a.key == engine::Key::None)
        __builtin_trap();
    }
  } catch (const backends::ScriptError& e) {
    if (std::string_view(e.what()).find("line ") == std::string_view::npos) __builtin_trap();
  }
  return 0;
}
