/*
 * Schedules the destruction of its own object at start, taking the delay from `time` or from a
 * particle effect beside it.
 */
#include "app/ClearObject.h"

#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"
#include "engine/render/ParticleEffect.h"

void ClearObject::describe(engine::meta::TypeBuilder<ClearObject>& t) {
  t.field("time", &ClearObject::time).method("Clear", &ClearObject::Clear);
}

void ClearObject::onStart() {
  // With neither a time nor an effect, the delay stays 0.
  if (time == 0)
    if (auto* effect = getComponent<engine::ParticleEffect>()) time = effect->duration;
  invokeLater("Clear", time);
}

void ClearObject::Clear() { engine::World::current().destroy(sceneObject()); }
