/*
 * Works out how large a sprite is drawn and registers the sprite fields on top of those of
 * Renderer.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/codec/Describe.h"
#include "engine/core/Transform.h"
#include "engine/meta/Meta.h"

namespace engine {

Vector2 SpriteRenderer::worldSize() const {
  if (!sprite) return {};
  Vector3 s = transform().worldScale();
  Vector2 size = sprite->worldSize();
  // Mirroring makes a scale negative, so a 2-unit sprite at scale x -3 is 6 wide, not -6.
  return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

void SpriteRenderer::describe(meta::TypeBuilder<SpriteRenderer>& t) {
  t.base<Renderer>()
      .field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY);
}

}  // namespace engine
