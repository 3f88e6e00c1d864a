/*
 * Makes the scene object and transform types known to the meta registry under the names
 * "SceneObject" and "Transform".
 */
#include "engine/core/Register.h"

#include "engine/codec/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/meta/Meta.h"

namespace engine_core {
void registerTypes() {
  using engine::meta::registerType;
  registerType<engine::SceneObject>("SceneObject");
  registerType<engine::Transform>("Transform");
}
}  // namespace engine_core
