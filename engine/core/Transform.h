#pragma once
// Placement of a scene object: local position, rotation and scale under its parent.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform final : public Component {
 public:
  [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 p) { localPosition_ = p; ++version_; ++anyChange_; }
  [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q) { localRotation_ = q; ++version_; ++anyChange_; }
  [[nodiscard]] Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s) { localScale_ = s; ++version_; ++anyChange_; }

  [[nodiscard]] Vector3 position() const;
  void setPosition(Vector3 world);
  [[nodiscard]] Quaternion rotation() const;
  void setRotation(Quaternion world);
  /// World scale as the product of the scales up the chain (rotation ignored).
  [[nodiscard]] Vector3 lossyScale() const;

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

 private:
  friend class SceneObject;
  friend class World;
  friend class SceneBuilder;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 0;
  static inline uint64_t anyChange_ = 1;
};

}  // namespace engine
