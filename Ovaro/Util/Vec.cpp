/*
 * Applies scalar float rules one component at a time and assembles the results into a new vector.
 * The small helpers below decide per component whether to change it or hand it back. Interpolation
 * and clamping go through Float::clamp, and rounding uses detail::roundHalfEven, so ties behave as
 * in Int::round.
 */
#include "Ovaro/Util/Vec.h"

#include <cmath>

#include "Ovaro/Util/Float.h"

namespace Ovaro {

namespace {

// NaN compares unequal even to itself, so isnan is needed here; infinities count as real
// replacements.
float keepOr(float current, float replacement) { return std::isnan(replacement) ? current : replacement; }
float absIf(float v, bool on) { return on ? std::fabs(v) : v; }
// Forces the sign instead of flipping it: 3 and -3 both give -3.
float negIf(float v, bool on) { return on ? -std::fabs(v) : v; }
float roundIf(float v, bool on) { return on ? detail::roundHalfEven(v) : v; }
// Rounds toward negative infinity, so -1.5 becomes -2.
float floorIf(float v, bool on) { return on ? std::floor(v) : v; }

}  // namespace

engine::Vector2 Vec2::set(engine::Vector2 vector, float x, float y) {
  return {keepOr(vector.x, x), keepOr(vector.y, y)};
}
engine::Vector2 Vec2::abs(engine::Vector2 value, bool x, bool y) { return {absIf(value.x, x), absIf(value.y, y)}; }
engine::Vector2 Vec2::neg(engine::Vector2 value, bool x, bool y) { return {negIf(value.x, x), negIf(value.y, y)}; }
engine::Vector2 Vec2::lerp(engine::Vector2 value, engine::Vector2 target, float t) {
  // A t of 1.5 acts as 1, so 10 toward 20 stops at 20; a NaN t passes the clamp and makes the
  // result NaN.
  t = Float::clamp(t, 0.0f, 1.0f);
  return {value.x + (target.x - value.x) * t, value.y + (target.y - value.y) * t};
}
engine::Vector2 Vec2::round(engine::Vector2 value, bool x, bool y) {
  return {roundIf(value.x, x), roundIf(value.y, y)};
}
engine::Vector2 Vec2::floor(engine::Vector2 value, bool x, bool y) {
  return {floorIf(value.x, x), floorIf(value.y, y)};
}

engine::Vector3 Vec3::set(engine::Vector3 vector, float x, float y, float z) {
  return {keepOr(vector.x, x), keepOr(vector.y, y), keepOr(vector.z, z)};
}
engine::Vector3 Vec3::abs(engine::Vector3 value, bool x, bool y, bool z) {
  return {absIf(value.x, x), absIf(value.y, y), absIf(value.z, z)};
}
engine::Vector3 Vec3::lerp(engine::Vector3 value, engine::Vector3 target, float t) {
  t = Float::clamp(t, 0.0f, 1.0f);
  return {value.x + (target.x - value.x) * t, value.y + (target.y - value.y) * t, value.z + (target.z - value.z) * t};
}
engine::Vector3 Vec3::round(engine::Vector3 value, bool x, bool y, bool z) {
  return {roundIf(value.x, x), roundIf(value.y, y), roundIf(value.z, z)};
}
engine::Vector3 Vec3::floor(engine::Vector3 value, bool x, bool y, bool z) {
  return {floorIf(value.x, x), floorIf(value.y, y), floorIf(value.z, z)};
}
// Negative zero and NaN components do not count as below 0.
bool Vec3::isNegative(engine::Vector3 v) { return v.x < 0 || v.y < 0 || v.z < 0; }
// The bounds are not put in order first: with min 5 and max 1, 3 gives 5 but 7 gives 1.
engine::Vector3 Vec3::clamp(engine::Vector3 vector, engine::Vector3 min, engine::Vector3 max) {
  return {Float::clamp(vector.x, min.x, max.x), Float::clamp(vector.y, min.y, max.y),
          Float::clamp(vector.z, min.z, max.z)};
}

}  // namespace Ovaro
