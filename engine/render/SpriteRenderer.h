#pragma once
// Draws a sprite at its transform, tinted by `color`, in world units of the sprite's size times the
// transform's world scale.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

  /// The drawn size in world units (sprite size times the world scale); zero without a sprite.
  [[nodiscard]] Vector2 worldSize() const;

  static void describe(meta::TypeBuilder<SpriteRenderer>& t);
};

}  // namespace engine
