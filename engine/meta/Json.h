#pragma once
// One JSON type for the whole engine: ordered objects keep members in declaration order.
#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}
