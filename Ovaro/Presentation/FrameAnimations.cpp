/*
 * Puts the current frame of an animation on a UI image, a sprite renderer or the main texture of a
 * mesh's material. Each OnFrameChange finds its display through a lookup kept after the first
 * success, reports a missing one and stops, and otherwise writes the frame, or clears the display
 * when there is no current sprite.
 */
#include "Ovaro/Presentation/ImageAnimation.h"
#include "Ovaro/Presentation/MeshAnimation.h"
#include "Ovaro/Presentation/SpriteAnimation.h"
#include "engine/codec/Describe.h"

namespace Ovaro {

namespace {
// Found once and kept: a plain test for no object, so a found component is never looked up again.
template <class T>
T* cached(engine::Ref<T>& slot, const engine::Component& self) {
  // A failed lookup leaves the slot null, so the next call searches again and a component added
  // later is still found.
  if (slot.isNull()) slot = engine::Ref<T>(self.getComponent<T>());
  return slot.get();
}
}  // namespace

engine::ui::Image* ImageAnimation::Image() { return cached(image_, *this); }

void ImageAnimation::OnFrameChange() {
  engine::ui::Image* image = Image();
  if (!image) return reportMissingDisplay("UI image");
  const engine::Sprite* frame = currentSprite();
  // Frames is indexed only when there is a current sprite.
  image->sprite = frame ? Frames[static_cast<size_t>(currentFrame)] : nullptr;
}

engine::SpriteRenderer* SpriteAnimation::spriteRenderer() { return cached(_spriteRenderer, *this); }

void SpriteAnimation::OnFrameChange() {
  engine::SpriteRenderer* renderer = spriteRenderer();
  if (!renderer) return reportMissingDisplay("sprite renderer");
  const engine::Sprite* frame = currentSprite();
  renderer->sprite = frame ? Frames[static_cast<size_t>(currentFrame)] : nullptr;
}

engine::MeshRenderer* MeshAnimation::meshRenderer() { return cached(_meshRenderer, *this); }

engine::Material* MeshAnimation::Material() {
  engine::MeshRenderer* renderer = meshRenderer();
  // Tested before the stored material, so that pointer is not handed out once its renderer is
  // gone.
  if (!renderer) return nullptr;  // also when the found renderer has since been destroyed
  if (!material_) material_ = &renderer->material();
  return material_;
}

void MeshAnimation::OnFrameChange() {
  engine::Material* material = Material();
  if (!material) return reportMissingDisplay("mesh renderer");
  const engine::Sprite* frame = currentSprite();
  // Only the sprite's texture is passed on, so frames that share one texture look the same here.
  material->mainTexture = frame ? frame->texture : nullptr;
}

void ImageAnimation::describe(engine::meta::TypeBuilder<ImageAnimation>& t) {
  t.base<SimpleAnimation>().field("_Image", &ImageAnimation::image_, engine::meta::kRuntime);
}
void SpriteAnimation::describe(engine::meta::TypeBuilder<SpriteAnimation>& t) { t.base<SimpleAnimation>(); }
void MeshAnimation::describe(engine::meta::TypeBuilder<MeshAnimation>& t) {
  t.base<SimpleAnimation>().field("_Material", &MeshAnimation::material_, engine::meta::kRuntime);
}

}  // namespace Ovaro
