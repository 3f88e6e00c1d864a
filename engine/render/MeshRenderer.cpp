/*
 * Works out a mesh's drawn size from its own size and the world scale, counting mirrored scales as
 * positive, and describes its field.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/codec/Describe.h"
#include "engine/core/Transform.h"
#include "engine/meta/Meta.h"

namespace engine {

Vector2 MeshRenderer::worldSize() const {
  Vector3 s = transform().worldScale();
  return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

void MeshRenderer::describe(meta::TypeBuilder<MeshRenderer>& t) {
  t.base<Renderer>().field("size", &MeshRenderer::size);
}

}  // namespace engine
