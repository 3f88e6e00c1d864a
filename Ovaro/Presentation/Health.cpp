#include "Ovaro/Presentation/Health.h"

#include "Ovaro/Presentation/HealthManager.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace Ovaro {

engine::SpriteRenderer* Health::spriteRenderer() {
  if (_spriteRenderer.isNull())
    _spriteRenderer = engine::Ref<engine::SpriteRenderer>(getComponent<engine::SpriteRenderer>());
  return _spriteRenderer.get();
}

void Health::setHealth(int32_t value) {
  _health = value;
  if (engine::SpriteRenderer* renderer = spriteRenderer()) {
    renderer->material().setFloat(property, static_cast<float>(value) / static_cast<float>(startHealth));
    renderer->visible = value >= 1 && value < startHealth;
  } else if (!reportedNoRenderer_) {
    reportedNoRenderer_ = true;
    engine::DebugLog::warning("health bar on '" + name() + "' has no sprite renderer to show its fill on");
  }
  if (onValueChanged) onValueChanged(value);
}

void Health::LoadHealth(int32_t Health) {
  startHealth = Health;
  setHealth(Health);
}

void Health::onDisable() {
  if (HealthManager* manager = HealthManager::instance.get()) {
    manager->Remove(*this);
    return;
  }
  // A manager that was published and has gone (its scene is being torn down) leaves nothing to do.
  // One never published means a bar made by hand: it has no list to leave, which is worth a word.
  if (HealthManager::instance.isNull() && !reportedNoManager_) {
    reportedNoManager_ = true;
    engine::DebugLog::warning("health bar on '" + name() + "' was disabled with no health manager published");
  }
}

void Health::describe(engine::meta::TypeBuilder<Health>& t) {
  using engine::meta::kPrivate;
  t.field("property", &Health::property)
      .field("startHealth", &Health::startHealth, kPrivate)
      .field("_health", &Health::_health, kPrivate)
      .property("health", &Health::health, &Health::setHealth);
}

}  // namespace Ovaro

const engine::ProcessReset kResetForTests{&Ovaro::Health::resetForTests};
