/*
 * Keeps a box collider's world shape in step with its transform and answers point and ray tests
 * against it. Enabling registers the collider with Physics2D, which has refreshShape cache the
 * centre, half sizes, axis and bounds. containsPoint and intersect read only that cache, so they
 * need a refresh first. Setters go through shapeChanged, which has a registered collider placed
 * again at once.
 */
#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/codec/Describe.h"
#include "engine/core/Transform.h"
#include "engine/meta/Meta.h"
#include "engine/physics2d/Physics2D.h"

namespace engine {

void Collider2D::onEnable() { World::current().service<Physics2D>().add(*this); }
void Collider2D::onDisable() { World::current().service<Physics2D>().remove(*this); }

void Collider2D::setOffset(Vector2 offset) {
  offset_ = offset;
  shapeChanged();
}

void Collider2D::shapeChanged() {
  // proxy_ is -1 until Physics2D registers the collider, so an earlier setter call only stores its
  // value; registering computes the shape.
  if (proxy_ >= 0) World::current().service<Physics2D>().changed(*this);
}

uint64_t Collider2D::placementStamp() const {
  uint64_t sum = 0;
  for (const Transform* t = &transform(); t; t = t->parent()) sum += t->version();
  return sum;
}

void BoxCollider2D::setSize(Vector2 size) {
  size_ = size;
  shapeChanged();
}

void BoxCollider2D::refreshShape() {
  const Transform& t = transform();
  Vector3 c = t.toWorld({offset_.x, offset_.y, 0});
  Vector3 s = t.worldScale();
  center_ = {c.x, c.y};
  // A mirrored scale must not give negative halves: size 2 at scale -3 gives 3.
  half_ = {std::fabs(size_.x * s.x) * 0.5f, std::fabs(size_.y * s.y) * 0.5f};
  // The box's x axis in the world: the transform's turn about z (exact for unturned boxes).
  Vector3 ax = t.rotation().rotate({1, 0, 0});
  float len = std::sqrt(ax.x * ax.x + ax.y * ax.y);
  // An x axis turned to point along z has no length in the plane; the fallback avoids dividing by
  // zero.
  axis_ = len > 1e-6f ? Vector2{ax.x / len, ax.y / len} : Vector2{1, 0};
  // Half extents of the turned box along the world axes.
  float ex = std::fabs(axis_.x) * half_.x + std::fabs(axis_.y) * half_.y;
  float ey = std::fabs(axis_.y) * half_.x + std::fabs(axis_.x) * half_.y;
  bounds_ = {center_.x - ex, center_.y - ey, ex * 2, ey * 2};
  aligned_ = axis_.x == 1 && axis_.y == 0;
}

bool BoxCollider2D::containsPoint(Vector2 p) const {
  Vector2 d = p - center_;
  float lx = d.x * axis_.x + d.y * axis_.y;
  float ly = -d.x * axis_.y + d.y * axis_.x;
  return std::fabs(lx) <= half_.x && std::fabs(ly) <= half_.y;
}

bool BoxCollider2D::intersect(Vector2 origin, Vector2 direction, float maxDistance, float& distance,
                              Vector2& normal) const {
  // Slabs in the box's own frame; edges count as inside.
  Vector2 d = origin - center_;
  float o[2] = {d.x * axis_.x + d.y * axis_.y, -d.x * axis_.y + d.y * axis_.x};
  float v[2] = {direction.x * axis_.x + direction.y * axis_.y, -direction.x * axis_.y + direction.y * axis_.x};
  float h[2] = {half_.x, half_.y};
  float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 2; ++i) {
    // A ray parallel to this slab misses when outside it; otherwise the slab sets no limit.
    if (std::fabs(v[i]) < 1e-12f) {
      if (std::fabs(o[i]) > h[i]) return false;
      continue;
    }
    float t1 = (-h[i] - o[i]) / v[i], t2 = (h[i] - o[i]) / v[i];
    float s = -1;  // entering through the low face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    // The later of the two slab entries is where the ray enters the box, and its slab gives the
    // normal. For an unturned box of half 1, origin (-3, 0) and direction (1, 0) give t1 = 2, t2 =
    // 4: a hit at 2, normal (-1, 0).
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
  }
  if (tmax < tmin || tmax < 0) return false;
  if (tmin <= 0) {  // starts inside
    distance = 0;
    normal = direction * -1.0f;
    return true;
  }
  if (tmin > maxDistance) return false;
  distance = tmin;
  Vector2 n = axis == 0 ? Vector2{axis_.x, axis_.y} : Vector2{-axis_.y, axis_.x};
  normal = n * sign;
  return true;
}

void Collider2D::describe(meta::TypeBuilder<Collider2D>& t) { t.field("offset", &Collider2D::offset_); }

void BoxCollider2D::describe(meta::TypeBuilder<BoxCollider2D>& t) {
  t.base<Collider2D>().field("size", &BoxCollider2D::size_);
}

}  // namespace engine
