#pragma once
// 2D colliders: shapes in the x-y plane that move with their transforms (position, rotation about
// z, world scale) and that 2D ray casts meet. They register with Physics2D while enabled.
#include <cstdint>

#include "engine/core/World.h"
#include "engine/math/Vector.h"

namespace engine {

class Physics2D;

class Collider2D : public Component {
 public:
  /// Centre of the shape relative to the transform, in local units.
  [[nodiscard]] Vector2 offset() const { return offset_; }
  void setOffset(Vector2 offset);

  /// The shape's world bounds as of the last refresh (Physics2D refreshes before each query).
  [[nodiscard]] Rect worldBounds() const { return bounds_; }
  /// The distance along a unit direction from `origin` at which the ray enters the shape, 0 when the
  /// origin is inside; false when it misses within `maxDistance`.
  virtual bool intersect(Vector2 origin, Vector2 direction, float maxDistance, float& distance,
                         Vector2& normal) const = 0;
  /// Whether a world point lies in the shape, edges included.
  [[nodiscard]] virtual bool containsPoint(Vector2 p) const = 0;

  static void describe(meta::TypeBuilder<Collider2D>& t);

 protected:
  void onEnable() override;
  void onDisable() override;
  /// Recomputes the world shape and bounds from the transform.
  virtual void refreshShape() = 0;
  /// The sum of the placement versions of the transform and its parents: it changes exactly when
  /// one of them moves, turns, scales or is re-parented, and costs no trigonometry to read.
  [[nodiscard]] uint64_t placementStamp() const;
  void shapeChanged();
  Vector2 offset_{};
  Rect bounds_;
  bool aligned_ = false;  // the shape is exactly its bounds: queries test the bounds alone

 private:
  friend class Physics2D;
  int proxy_ = -1;
  size_t slot_ = 0;  // index in Physics2D's list while registered
  uint64_t order_ = 0;
  uint64_t stamp_ = 0;  // registration order: the tie-break between hits at equal distances
};

/// A box of `size` (local units, times the world scale) centred on the transform plus `offset`.
class BoxCollider2D : public Collider2D {
 public:
  [[nodiscard]] Vector2 size() const { return size_; }
  void setSize(Vector2 size);

  /// World centre, half sizes and the box's x axis (cosine, sine of its turn) after the last refresh.
  [[nodiscard]] Vector2 worldCenter() const { return center_; }
  [[nodiscard]] Vector2 worldHalfSize() const { return half_; }

  bool intersect(Vector2 origin, Vector2 direction, float maxDistance, float& distance, Vector2& normal) const override;
  [[nodiscard]] bool containsPoint(Vector2 p) const override;

  static void describe(meta::TypeBuilder<BoxCollider2D>& t);

 protected:
  void refreshShape() override;

 private:
  Vector2 size_{1, 1};
  Vector2 center_{};
  Vector2 half_{};
  Vector2 axis_{1, 0};
};

}  // namespace engine
