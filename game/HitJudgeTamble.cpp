/*
 * Grades a tap with up to three ray casts, and can run such a judgement with the notes moved for
 * its duration to another moment of play.
 */
#include "game/HitJudgeTamble.h"

#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/NoteTamble.h"

int HitJudgeTamble::Grade(engine::Vector3 check, const Caster& cast, float outer) {
  const float x0 = check.x - kRayReach;
  if (cast({x0, check.y}, kRayLength)) return 1;
  const float y1 = check.y - outer;
  if (cast({x0, y1}, kRayLength)) return 2;
  // Up from the lower ray by twice the distance: check.y 0 and outer 1.7 give y1 = -1.7, y2 = 1.7.
  const float y2 = y1 + 2 * outer;
  return cast({x0, y2}, kRayLength) ? 2 : 0;
}

int HitJudgeTamble::AtMoment(engine::Transform& notes, double t, const std::function<int()>& judge) {
  std::vector<std::pair<NoteTamble*, engine::Vector3>> placed;
  for (engine::Transform* child : notes.children()) {
    engine::SceneObject& o = child->sceneObject();
    auto* n = o.get<NoteTamble>();
    if (!n || o.destroyPending()) continue;
    placed.emplace_back(n, n->transform().position());
    n->transform().setPosition(n->positionAt(t));
  }
  // Put back even when the judgement throws: the frame's picture must not keep the moved notes.
  struct Restore {
    std::vector<std::pair<NoteTamble*, engine::Vector3>>& placed;
    ~Restore() {
      for (const auto& [n, p] : placed) n->transform().setPosition(p);
    }
  } restore{placed};
  // The result is computed before `restore` is destroyed, so the judgement still sees the moved
  // notes.
  return judge();
}
