/*
 * Registers the camera and the renderer classes under fixed type names, with Renderer ahead of
 * MeshRenderer and ParticleEffect, whose describe() methods name it as their base.
 */
#include "engine/render/Register.h"

#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"

namespace engine_render {
void registerTypes() {
  using engine::meta::registerType;
  registerType<engine::Renderer>("Renderer");
  registerType<engine::Camera>("Camera");
  registerType<engine::MeshRenderer>("MeshRenderer");
  registerType<engine::ParticleEffect>("ParticleEffect");
  registerType<engine::SpriteRenderer>("SpriteRenderer");
}
}  // namespace engine_render
