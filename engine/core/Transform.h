#pragma once
// Placement of a scene object: local position, rotation and scale under its parent.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform final : public Component {
 public:
  [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 p) {
    localPosition_ = p;
    moved();
  }
  [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q) {
    localRotation_ = q;
    moved();
  }
  [[nodiscard]] Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s) {
    localScale_ = s;
    moved();
  }

  [[nodiscard]] Vector3 position() const;
  void setPosition(Vector3 world);
  [[nodiscard]] Quaternion rotation() const;
  void setRotation(Quaternion world);
  /// World scale as the product of the scales up the chain (rotation ignored).
  [[nodiscard]] Vector3 worldScale() const;

  /// Local point to world point.
  [[nodiscard]] Vector3 toWorld(Vector3 local) const;
  /// World point to local point.
  [[nodiscard]] Vector3 toLocal(Vector3 world) const;

  [[nodiscard]] Transform* parent() const { return parent_; }
  /// Re-parents; with keepWorld the object stays where it is in the world, otherwise it keeps
  /// its local placement under the new parent. nullptr makes it a root of its scene.
  void setParent(Transform* parent, bool keepWorld = true);
  [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
  [[nodiscard]] size_t childCount() const { return children_.size(); }
  [[nodiscard]] Transform* child(size_t i) const { return children_.at(i); }
  [[nodiscard]] bool isChildOf(const Transform& ancestor) const;

  /// Grows whenever this transform's own placement changes (not its parents').
  [[nodiscard]] uint64_t version() const { return version_; }
  /// Grows whenever any transform's placement or parent changes (main thread): caches of world
  /// placement (the 2D physics tree) skip their refresh while it stands still.
  [[nodiscard]] static uint64_t anyChange() { return anyChange_; }

  /// Installs the record of moved transforms (nullptr removes it): while one is installed, every
  /// transform whose placement or parent changes is added once, until takeMoves() hands it over.
  /// One keeper at a time (the 2D physics tree of the world), so a query refreshes what moved
  /// instead of checking everything.
  static void setMoveLog(std::vector<Ref<Transform>>* log);
  [[nodiscard]] static std::vector<Ref<Transform>>* moveLog() { return moveLog_; }
  /// Hands every transform of the installed record that still lives to `f`, then empties it.
  template <class F>
  static void takeMoves(F&& f) {
    if (!moveLog_) return;
    // f may move transforms again; those wait for the next call.
    std::vector<Ref<Transform>> taken;
    taken.swap(*moveLog_);
    for (const Ref<Transform>& r : taken)
      if (Transform* t = r.get()) t->logged_ = false;
    for (const Ref<Transform>& r : taken)
      if (Transform* t = r.get()) f(*t);
    taken.clear();
    if (moveLog_->empty()) moveLog_->swap(taken);  // keep the capacity
  }

 private:
  friend class SceneObject;
  friend class World;
  friend class SceneBuilder;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  void moved() {
    ++version_;
    ++anyChange_;
    if (moveLog_ && !logged_) {
      logged_ = true;
      moveLog_->emplace_back(this);
    }
  }
  uint64_t version_ = 0;
  bool logged_ = false;  // listed in the move record
  // no reset: a count that only grows; readers compare it with the one they saw
  static inline uint64_t anyChange_ = 1;
  // no reset: the physics service's record, set while that service exists
  static inline std::vector<Ref<Transform>>* moveLog_ = nullptr;
};

}  // namespace engine
