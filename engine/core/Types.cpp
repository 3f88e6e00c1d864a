// The member list of SceneObject (registered with the core types in Register.cpp).
#include "engine/codec/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/meta/Meta.h"

namespace engine {

void SceneObject::describe(meta::TypeBuilder<SceneObject>& t) {
  t.property(
       "name", [](const SceneObject& o) { return o.name(); },
       [](SceneObject& o, const std::string& v) { o.setName(v); })
      .property("tag", &SceneObject::tag, [](SceneObject& o, const std::string& v) { o.setTag(v); })
      .property("layer", &SceneObject::layer, &SceneObject::setLayer)
      .property("activeFlag", &SceneObject::activeFlag);  // read-only: activation goes through setActive
}

}  // namespace engine
