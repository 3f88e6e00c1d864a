/*
 * Keeps canvases registered with the current event system while they are enabled, and does the
 * rectangle geometry of UI elements. Corners go from local to world space and the hit test brings
 * a world point back, both over the same localRect().
 */
#include "engine/ui/UIElement.h"

#include "engine/codec/Describe.h"
#include "engine/core/Transform.h"
#include "engine/meta/Meta.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

void Canvas::onEnable() {
  auto& es = EventSystem::current();
  // Every enable takes a new, higher number, so a canvas switched off and on again counts as the
  // newest.
  enableOrder_ = es.nextOrder();
  es.add(*this);
}
void Canvas::onDisable() { EventSystem::current().remove(*this); }

void Canvas::describe(meta::TypeBuilder<Canvas>& t) {
  t.field("renderMode", &Canvas::renderMode).field("sortOrder", &Canvas::sortOrder);
}

Canvas* UIElement::canvas() const {
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->sceneObject().get<Canvas>()) return c;
  return nullptr;
}

void UIElement::worldCorners(Vector3 (&out)[4]) const {
  Rect r = localRect();
  const Transform& t = transform();
  // Size (2, 1) with pivot (0.5, 0.5) spans (-1, -0.5) to (1, 0.5) before the transform applies.
  out[0] = t.toWorld({r.x, r.y, 0});
  out[1] = t.toWorld({r.x + r.w, r.y, 0});
  out[2] = t.toWorld({r.x + r.w, r.y + r.h, 0});
  out[3] = t.toWorld({r.x, r.y + r.h, 0});
}

bool UIElement::containsWorldPoint(Vector3 world) const {
  const Transform& t = transform();
  Vector3 s = t.worldScale();
  if (s.x == 0 || s.y == 0) return false;  // collapsed: nothing to hit
  Vector3 local = t.toLocal(world);
  Rect r = localRect();
  // Depth (local.z) is not compared.
  return local.x >= r.x && local.x <= r.x + r.w && local.y >= r.y && local.y <= r.y + r.h;
}

void UIElement::describe(meta::TypeBuilder<UIElement>& t) {
  t.field("size", &UIElement::size).field("pivot", &UIElement::pivot).field("raycastTarget", &UIElement::raycastTarget);
}

void Graphic::describe(meta::TypeBuilder<Graphic>& t) { t.base<UIElement>().field("color", &Graphic::color); }

}  // namespace engine::ui
