#pragma once
// The four lanes. Every lane-indexed group of the game (check points, lane buttons, lane and result
// animators, cues) follows this order.
#include <cstdint>

#include "engine/meta/EnumNames.h"

enum class TypeNote : int32_t { Left = 0, Up = 1, Down = 2, Right = 3 };

inline constexpr int kLaneCount = 4;

ENGINE_ENUM_NAMES(TypeNote, "Left", "Up", "Down", "Right");

/// The lane's name as scene data and the transcript spell it.
inline const char* laneName(TypeNote lane) { return engine::meta::enumName(lane); }
