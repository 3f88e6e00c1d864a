#pragma once
// A scene object: a name, an active flag, a transform, components and children.
// Made, cloned and destroyed through the World; reached by others through Ref<SceneObject>.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
namespace meta {
class TypeInfo;
template <class T>
class TypeBuilder;
}  // namespace meta

class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  [[nodiscard]] Transform& transform() const { return *transform_; }
  [[nodiscard]] const std::string& name() const override { return name_; }
  void setName(std::string name) override { name_ = std::move(name); }

  /// The object's own active flag.
  [[nodiscard]] bool activeFlag() const { return activeFlag_; }
  /// Active itself and through all its parents.
  [[nodiscard]] bool activeInScene() const { return activeInScene_; }
  /// Sets the own flag; enable or disable steps cascade to children and components.
  void setActive(bool active);

  [[nodiscard]] const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] int layer() const { return layer_; }
  void setLayer(int layer) {
    layer_ = layer;
    ++layerChanges_;
  }
  /// Installs the record of watched objects whose own flag is turned off (nullptr removes it):
  /// a pool learns which of its copies came back without scanning them all. Each object is listed
  /// once until takeDeactivations() hands it over. One keeper at a time.
  static void setDeactivationLog(std::vector<Ref<SceneObject>>* log);
  [[nodiscard]] static std::vector<Ref<SceneObject>>* deactivationLog() { return deactivationLog_; }
  void setWatched(bool on) { watched_ = on; }
  /// Hands every object of the installed record that still lives to `f`, then empties it.
  template <class F>
  static void takeDeactivations(F&& f) {
    if (!deactivationLog_) return;
    std::vector<Ref<SceneObject>> taken;
    taken.swap(*deactivationLog_);
    for (const Ref<SceneObject>& r : taken)
      if (SceneObject* o = r.get()) o->logged_ = false;
    for (const Ref<SceneObject>& r : taken)
      if (SceneObject* o = r.get()) f(*o);
    taken.clear();
    if (deactivationLog_ && deactivationLog_->empty()) deactivationLog_->swap(taken);  // keep the capacity
  }
  /// Grows whenever any object's layer is set (main thread): caches of layers (the 2D physics
  /// tree's) look again when it moves.
  [[nodiscard]] static uint64_t layerChanges() { return layerChanges_; }

  /// The scene of the object's root.
  [[nodiscard]] Scene* scene() const;
  [[nodiscard]] bool persistent() const;
  [[nodiscard]] bool destroyPending() const { return destroyPending_; }

  /// Adds a component; on an active object its wake and enable steps run inside this call.
  template <class T, class... A>
  T& add(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  /// Adds a component by registered type (for data files).
  Component& add(const meta::TypeInfo& type);

  template <class T>
  [[nodiscard]] T* get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// The first T on this object or any descendant (depth first), active or not.
  template <class T>
  [[nodiscard]] T* getInChildren() const {
    if (T* t = get<T>()) return t;
    for (Transform* c : transform_->children())
      if (T* t = c->sceneObject().getInChildren<T>()) return t;
    return nullptr;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Object* findPart(bool (*match)(const Object*)) override;

  /// Public properties: name, tag, layer, activeFlag.
  static void describe(meta::TypeBuilder<SceneObject>& t);

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  friend class SceneBuilder;
  SceneObject();
  void attach(std::unique_ptr<Component> c);

  std::string name_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  std::string tag_ = "Untagged";
  int layer_ = 0;
  // no reset: a count that only grows; readers compare it with the one they saw
  static inline uint64_t layerChanges_ = 0;
  bool activeFlag_ = true;
  bool watched_ = false;  // reported to the deactivation record
  bool logged_ = false;   // listed in it
  // no reset: the physics service's record, set while that service exists
  static inline std::vector<Ref<SceneObject>>* deactivationLog_ = nullptr;
  bool activeInScene_ = false;
  bool destroyPending_ = false;
  bool building_ = false;  // made by a data reader and not yet brought to life
  size_t worldSlot_ = 0;
  size_t rootSlot_ = 0;  // index in its scene's roots, when it is a root
};

template <class T>
T* Component::getComponent() const {
  return owner_->get<T>();
}

}  // namespace engine
