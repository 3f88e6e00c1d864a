#pragma once
// The engine's JSON type by name only, for headers that pass it by reference: the library itself
// costs every file that includes it about a second of compile time. Files that build, read or
// write JSON include "engine/meta/Json.h".
#include <nlohmann/json_fwd.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}
