#pragma once
// Draws a mesh with its material's main texture and colour. The engine's meshes are quads: a
// rectangle of `size` world units centred on the transform (times its world scale), showing the
// whole main texture.
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  Vector2 size{1, 1};

  /// The drawn size in world units.
  [[nodiscard]] Vector2 worldSize() const;

  static void describe(meta::TypeBuilder<MeshRenderer>& t);
};

}  // namespace engine
