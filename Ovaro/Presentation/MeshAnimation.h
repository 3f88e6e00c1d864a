#pragma once
// Shows the frames of a flip-book as the main texture of the mesh renderer's own material: the
// whole texture that holds each frame's sprite, not the sprite's rectangle within it.
#include "Ovaro/Presentation/SimpleAnimation.h"
#include "engine/render/MeshRenderer.h"

namespace Ovaro {

class MeshAnimation : public SimpleAnimation {
 public:
  MeshAnimation() { playOnEnable = true; }

  /// The mesh renderer on this object, looked up on first read and kept once found.
  engine::MeshRenderer* meshRenderer();

  static void describe(engine::meta::TypeBuilder<MeshAnimation>& t);

 protected:
  void OnFrameChange() override;

 private:
  /// The renderer's own material instance, asked for once; nullptr while there is no renderer.
  engine::Material* Material();

  engine::Material* material_ = nullptr;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
};

}  // namespace Ovaro
