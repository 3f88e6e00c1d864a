#pragma once
// The hit judgement's geometry: three short horizontal rays across a check point (at its height,
// 1.7 units below and 1.7 units above, each reaching 2 units to either side) and the grade the
// first of them to meet a note gives. Any play mode judges with it: the rays come from a caster the
// caller supplies, and the notes can be set where they stood at the tap's moment.
#include <functional>

#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

class HitJudgeTamble {
 public:
  static constexpr float kRayReach = 2.0f;   // from the check point to each ray's left end
  static constexpr float kRayLength = 4.0f;  // so each ray ends as far to the right
  static constexpr float kOuterRay = 1.7f;   // the outer rays' distance below and above

  /// Casts one ray from `origin` along +x for `length` units; true when it met a note.
  using Caster = std::function<bool(engine::Vector2 origin, float length)>;

  /// 1 when the middle ray meets a note, else 2 when the lower ray does or, failing that, the upper
  /// one, else 0. Rays are cast in that order and the first that meets a note ends the judgement.
  /// `outer` is the outer rays' distance (scroll speed scales it with the notes).
  static int Grade(engine::Vector3 check, const Caster& cast, float outer = kOuterRay);

  /// Runs `judge` with every live note under `notes` standing where it stood at `t` seconds of play,
  /// then puts each back where its frame left it.
  static int AtMoment(engine::Transform& notes, double t, const std::function<int()>& judge);
};
