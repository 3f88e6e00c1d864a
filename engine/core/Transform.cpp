/*
 * Computes world placement on demand by walking up the parent chain, since only local values are
 * stored. World setters convert into the parent's space and go through the local setters, which
 * count and record the change. Re-parenting also keeps the world's root lists and the active state
 * in step with the new place in the hierarchy.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Vector3 Transform::position() const { return parent_ ? parent_->toWorld(localPosition_) : localPosition_; }

void Transform::setPosition(Vector3 world) { setLocalPosition(parent_ ? parent_->toLocal(world) : world); }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(Quaternion world) {
  setLocalRotation(parent_ ? parent_->rotation().inverse() * world : world);
}

Vector3 Transform::worldScale() const { return parent_ ? parent_->worldScale().scaled(localScale_) : localScale_; }

Vector3 Transform::toWorld(Vector3 local) const {
  Vector3 p = localRotation_.rotate(local.scaled(localScale_)) + localPosition_;
  return parent_ ? parent_->toWorld(p) : p;
}

// Undoes toWorld in reverse order, outermost parent first. Unrotated, with scale 2 and position 1,
// local 3 becomes 7, and back (7 - 1) / 2 = 3. An axis with scale 0 yields 0 instead of infinity.
Vector3 Transform::toLocal(Vector3 world) const {
  Vector3 p = parent_ ? parent_->toLocal(world) : world;
  p = localRotation_.inverse().rotate(p - localPosition_);
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

// Also true for the transform itself, so setParent refuses an object as its own parent.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent && parent->isChildOf(*this))
    throw std::logic_error("setParent: a transform cannot become a child of its own descendant");
  // Read before the links change: these depend on the old parent, and detachRoot clears the scene.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = worldScale();
  SceneObject& self = sceneObject();
  World& world = World::current();
  Scene* home = self.scene();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    world.detachRoot(self);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
  } else {
    world.attachRoot(self, home ? *home : world.activeScene());
  }
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    Vector3 ps = parent ? parent->worldScale() : Vector3::one();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  // Needed even without keepWorld, where no setter ran but the parent changed.
  moved();
  // The move may change whether the object is active in the hierarchy.
  bool shouldBeActive = self.activeFlag_ && (!parent || parent->sceneObject().activeInScene_);
  if (!self.building_ && shouldBeActive != self.activeInScene_) {
    if (shouldBeActive)
      world.activate(self);
    else
      world.deactivate(self);
  }
}

void Transform::setMoveLog(std::vector<Ref<Transform>>* log) {
  // A transform still marked as logged would never enter the next record.
  if (moveLog_)
    for (const Ref<Transform>& r : *moveLog_)
      if (Transform* t = r.get()) t->logged_ = false;
  if (moveLog_) moveLog_->clear();
  moveLog_ = log;
}

}  // namespace engine
