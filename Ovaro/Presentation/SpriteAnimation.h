#pragma once
// Shows the frames of a flip-book on the sprite renderer of the same object.
#include "Ovaro/Presentation/SimpleAnimation.h"
#include "engine/render/SpriteRenderer.h"

namespace Ovaro {

class SpriteAnimation : public SimpleAnimation {
 public:
  SpriteAnimation() { playOnEnable = true; }

  /// The sprite renderer on this object, looked up on first read and kept once found.
  engine::SpriteRenderer* spriteRenderer();

  static void describe(engine::meta::TypeBuilder<SpriteAnimation>& t);

 protected:
  void OnFrameChange() override;

 private:
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
};

}  // namespace Ovaro
