#pragma once
// Component-wise helpers over the engine's 2- and 3-component float vectors. Each returns a new
// vector; the boolean arguments select the components that change.
#include "engine/math/Vector.h"

namespace Ovaro {

class Vec2 {
 public:
  Vec2() = delete;

  /// `vector` with x and y replaced, except where the new value is NaN (NaN means keep).
  static engine::Vector2 set(engine::Vector2 vector, float x, float y);
  static engine::Vector2 abs(engine::Vector2 value, bool x = true, bool y = true);
  /// The selected components made <= 0 (minus their absolute values).
  static engine::Vector2 neg(engine::Vector2 value, bool x = true, bool y = true);
  /// `value` + (`target` - `value`) x t, with t clamped to 0..1.
  static engine::Vector2 lerp(engine::Vector2 value, engine::Vector2 target, float t);
  /// The selected components rounded to whole numbers, halves to even.
  static engine::Vector2 round(engine::Vector2 value, bool x = true, bool y = true);
  static engine::Vector2 floor(engine::Vector2 value, bool x = true, bool y = true);
};

class Vec3 {
 public:
  Vec3() = delete;

  /// `vector` with x, y and z replaced, except where the new value is NaN (NaN means keep).
  static engine::Vector3 set(engine::Vector3 vector, float x, float y, float z);
  static engine::Vector3 abs(engine::Vector3 value, bool x = true, bool y = true, bool z = true);
  /// `value` + (`target` - `value`) x t, with t clamped to 0..1.
  static engine::Vector3 lerp(engine::Vector3 value, engine::Vector3 target, float t);
  /// The selected components rounded to whole numbers, halves to even.
  static engine::Vector3 round(engine::Vector3 value, bool x = true, bool y = true, bool z = true);
  static engine::Vector3 floor(engine::Vector3 value, bool x = true, bool y = true, bool z = true);
  /// True when any component is below 0.
  static bool isNegative(engine::Vector3 v);
  /// Each component clamped between those of `min` and `max` (the lower bound wins).
  static engine::Vector3 clamp(engine::Vector3 vector, engine::Vector3 min, engine::Vector3 max);
};

}  // namespace Ovaro
