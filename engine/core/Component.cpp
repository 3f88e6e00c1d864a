/*
 * A component takes its name and transform from its scene object, so `owner_` must be set before
 * these are used.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
void Component::setName(std::string name) { owner_->setName(std::move(name)); }
bool Component::destroyPending() const { return destroyPending_ || owner_->destroyPending(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already changed when the world is told, and setting an equal value tells it
  // nothing.
  if (World::exists()) World::current().componentEnabledChanged(*this);
}

}  // namespace engine
