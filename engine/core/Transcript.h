#pragma once
// The run's transcript of what the game did, one JSON object per line with the simulated time:
//   {"t": 12.5, "event": "pass", "lane": 2, "grade": 1}
// Off unless a sink is set (the program's --events flag, or a test).
#include <functional>
#include <string_view>

#include "engine/meta/JsonFwd.h"

namespace engine {

class Transcript {
 public:
  using Sink = std::function<void(const Json& line)>;
  static void setSink(Sink sink);
  [[nodiscard]] static bool enabled();
  /// Adds {"t": real time of the current world, "event": event} before `fields`.
  static void emit(std::string_view event, const Json& fields);
  static void emit(std::string_view event);
};

}  // namespace engine
