/*
 * Finds a scene object's scene, switches the object on and off, and takes in its components. Each
 * change is stored on the object first, then handed to the current World, which carries it out.
 * While an object is being built, or is inactive in the scene, new components are only stored.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/meta/Meta.h"

namespace engine {

SceneObject::SceneObject() = default;
SceneObject::~SceneObject() = default;

Scene* SceneObject::scene() const {
  const SceneObject* root = this;
  while (Transform* p = root->transform_->parent()) root = &p->sceneObject();
  return root->scene_;
}

bool SceneObject::persistent() const {
  Scene* s = scene();
  return s && s->persistent;
}

void SceneObject::setDeactivationLog(std::vector<Ref<SceneObject>>* log) {
  if (deactivationLog_) {
    // Unmark the old record's objects, or setActive would skip them and a new record would miss
    // them.
    for (const Ref<SceneObject>& r : *deactivationLog_)
      if (SceneObject* o = r.get()) o->logged_ = false;
    deactivationLog_->clear();
  }
  deactivationLog_ = log;
}

void SceneObject::setActive(bool active) {
  if (activeFlag_ == active) return;
  activeFlag_ = active;
  // Comes before the early returns below, so switching off under an inactive parent is recorded
  // too.
  if (!active && watched_ && deactivationLog_ && !logged_) {
    logged_ = true;
    deactivationLog_->emplace_back(this);
  }
  if (building_) return;
  Transform* p = transform_->parent();
  bool parentActive = !p || p->sceneObject().activeInScene_;
  if (!parentActive) return;
  World& w = World::current();
  if (active)
    w.activate(*this);
  else
    w.deactivate(*this);
}

Component& SceneObject::add(const meta::TypeInfo& type) {
  if (!type.factory) throw std::logic_error("type " + type.fullName + " cannot be made from data");
  std::unique_ptr<Object> o = type.factory();
  auto* c = dynamic_cast<Component*>(o.get());
  // On this throw o still owns the object and frees it.
  if (!c) throw std::logic_error("type " + type.fullName + " is not a component");
  (void)o.release();  // attach takes it through c
  Component& ref = *c;
  attach(std::unique_ptr<Component>(c));
  return ref;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  c->skipTicks_ = destroyPending_;
  // Taken before the move, which leaves c null.
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (!building_ && activeInScene_) World::current().componentOn(ref);
}

Object* SceneObject::findPart(bool (*match)(const Object*)) {
  for (auto& c : components_)
    if (match(c.get())) return c.get();
  return nullptr;
}

}  // namespace engine
