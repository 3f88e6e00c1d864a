#pragma once
// One JSON type for the whole engine: ordered objects keep members in declaration order.
#include <nlohmann/json.hpp>

#include "engine/meta/JsonFwd.h"
