/*
 * Clones bars from a shared template, sizes them against their owner and keeps them listed for the
 * per-tick rotation lock. CreateHealth appends to the list, and a bar's own onDisable calls Remove
 * to leave it. The lock angle is converted once in onStart, so later edits to rotationConstraint
 * do not reach onTick.
 */
#include "Ovaro/Presentation/HealthManager.h"

#include <algorithm>

#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

namespace Ovaro {

Health* HealthManager::CreateHealth(int32_t Health, engine::Vector3 offset, engine::Transform& handler) {
  if (!Source) {
    engine::DebugLog::error("health manager on '" + name() + "' has no Source template: no bar is made");
    return nullptr;
  }
  engine::World& world = engine::World::current();
  engine::SceneObject& bar = engine::SceneLoader::of(world).clone(*Source, &handler);
  Ovaro::Health* h = bar.get<Ovaro::Health>();
  if (!h) {
    // The clone already hangs under the owner, so it is destroyed before giving up.
    world.destroy(bar);
    engine::DebugLog::error("health bar template '" + Source->path + "' has no Ovaro.Health: no bar is made");
    return nullptr;
  }
  h->LoadHealth(Health);
  engine::Transform& t = h->transform();
  t.setLocalPosition(position + offset);
  // The clone carries the template's own local scale; divide it by the owner's world scale so the
  // bar's world size is the template's size.
  const engine::Vector3 templateScale = t.localScale();
  // With a local scale of one, worldScale() yields the owner's scale alone. A template scale of 2
  // under an owner scaled 4 then gets 2 / 4 = 0.5 locally, which is 2 in the world.
  t.setLocalScale(engine::Vector3::one());
  const engine::Vector3 world_ = t.worldScale();
  auto over = [](float a, float b) { return b == 0 ? a : a / b; };  // a flat owner axis keeps the size
  t.setLocalScale({over(templateScale.x, world_.x), over(templateScale.y, world_.y), over(templateScale.z, world_.z)});
  Healths.emplace_back(h);
  return h;
}

Health* HealthManager::CreateHealth(int32_t Health, engine::Vector3 offset, engine::Quaternion rotation,
                                    engine::Transform& handler) {
  Ovaro::Health* h = CreateHealth(Health, offset, handler);
  // While lockRotation is on, the next onTick replaces this rotation with the locked one.
  if (h) h->transform().setRotation(rotation);
  return h;
}

void HealthManager::Remove(Health& health) {
  auto it = std::find(Healths.begin(), Healths.end(), engine::Ref<Ovaro::Health>(&health));
  if (it != Healths.end()) Healths.erase(it);
}

void HealthManager::onStart() { euler = engine::Quaternion::fromEulerDegrees(rotationConstraint); }

void HealthManager::onTick() {
  if (!lockRotation) return;
  const size_t n = Healths.size();
  // Bars appended during the pass wait for the next tick, and the second bound guards against the
  // list shrinking.
  for (size_t i = 0; i < n && i < Healths.size(); ++i)
    if (Ovaro::Health* h = Healths[i].get()) h->transform().setRotation(euler);
}

void HealthManager::describe(engine::meta::TypeBuilder<HealthManager>& t) {
  t.field("Source", &HealthManager::Source)
      .field("position", &HealthManager::position)
      .field("lockRotation", &HealthManager::lockRotation)
      .field("rotationConstraint", &HealthManager::rotationConstraint);
}

}  // namespace Ovaro
