/*
 * Keeps the per-world lists of enabled renderers and cameras, and sorts the renderers for drawing.
 * A component adds its own pointer in onEnable() and takes it out in onDisable(), so the lists own
 * nothing. Separately, material() splits a renderer from its shared material.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"
#include "engine/render/Camera.h"

namespace engine {

Material& Renderer::material() {
  // Once the instance exists, later changes to sharedMaterial no longer reach this renderer.
  if (!instance_) {
    if (sharedMaterial) {
      instance_ = sharedMaterial->instance();
    } else {
      instance_ = std::make_shared<Material>();
      instance_->name = "Default (Instance)";
    }
  }
  return *instance_;
}

void Renderer::onEnable() {
  auto& r = World::current().service<Renderables>();
  // A new number at each enable puts a re-enabled renderer last among those of equal sortOrder.
  enableOrder_ = r.nextOrder();
  r.add(*this);
}

void Renderer::onDisable() { World::current().service<Renderables>().remove(*this); }

void Renderer::describe(meta::TypeBuilder<Renderer>& t) {
  t.field("visible", &Renderer::visible)
      .field("sortOrder", &Renderer::sortOrder)
      .field("material", &Renderer::sharedMaterial);
}

void Renderables::drawOrder(std::vector<Renderer*>& out) const {
  out.assign(renderers_.begin(), renderers_.end());
  std::sort(out.begin(), out.end(), [](const Renderer* a, const Renderer* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    // std::sort is not stable, so ties need this second key to keep a fixed order from frame to
    // frame.
    return a->enableOrder() < b->enableOrder();
  });
}

Camera* Renderables::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->sceneObject().tag() == "MainCamera") return c;
  return cameras_.empty() ? nullptr : cameras_.front();
}

void Renderables::add(Renderer& r) {
  // Adding twice keeps one entry and its place.
  if (std::find(renderers_.begin(), renderers_.end(), &r) == renderers_.end()) renderers_.push_back(&r);
}
void Renderables::remove(Renderer& r) { std::erase(renderers_, &r); }
void Renderables::add(Camera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void Renderables::remove(Camera& c) { std::erase(cameras_, &c); }

}  // namespace engine
