#include "engine/physics2d/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {
namespace {

b2AABB toAabb(Rect r) {
  b2AABB a;
  a.lowerBound.Set(r.x, r.y);
  a.upperBound.Set(r.x + r.w, r.y + r.h);
  return a;
}

bool inMask(const Collider2D& c, uint32_t mask) {
  int layer = c.sceneObject().layer();
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

}  // namespace

// One query's state, called back by the tree for each candidate proxy.
struct Physics2D::Query {
  const b2DynamicTree& tree;
  Vector2 origin, direction;
  float length;
  uint32_t mask;
  Collider2D* best = nullptr;
  float bestDistance = 0;
  Vector2 bestNormal;

  void consider(Collider2D* c) {
    if (!inMask(*c, mask)) return;
    float limit = best ? bestDistance : length;
    float d;
    Vector2 n;
    if (!c->intersect(origin, direction, limit, d, n)) return;
    if (best && (d > bestDistance || (d == bestDistance && c->order_ > best->order_))) return;
    best = c;
    bestDistance = d;
    bestNormal = n;
  }
  float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
    consider(static_cast<Collider2D*>(tree.GetUserData(proxy)));
    if (!best) return input.maxFraction;
    // Clip the segment to the best hit, but never to 0, which would end the walk before ties at
    // the origin are seen.
    return std::max(bestDistance / length, 1e-7f);
  }
  bool QueryCallback(int32 proxy) {
    auto* c = static_cast<Collider2D*>(tree.GetUserData(proxy));
    if (inMask(*c, mask) && c->containsPoint(origin) && (!best || c->order_ < best->order_)) {
      best = c;
      bestDistance = 0;
      bestNormal = direction * -1.0f;
    }
    return true;
  }
};

Physics2D::Physics2D(World& world) : world_(world) {}
// Colliders still listed here are being torn down with the world: nothing to tell them.
Physics2D::~Physics2D() = default;

RaycastHit2D Physics2D::raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
  return World::current().service<Physics2D>().cast(origin, direction, distance, layerMask);
}

void Physics2D::place(Collider2D& c) {
  c.stamp_ = c.placementStamp();
  c.refreshShape();
  b2AABB box = toAabb(c.bounds_);
  if (c.proxy_ < 0)
    c.proxy_ = tree_.CreateProxy(box, &c);
  else
    tree_.MoveProxy(c.proxy_, box, b2Vec2(0, 0));
}

void Physics2D::add(Collider2D& c) {
  if (c.proxy_ >= 0) return;
  c.order_ = ++order_;
  colliders_.push_back(&c);
  place(c);
}

void Physics2D::remove(Collider2D& c) {
  if (c.proxy_ < 0) return;
  tree_.DestroyProxy(c.proxy_);
  c.proxy_ = -1;
  std::erase(colliders_, &c);
}

void Physics2D::changed(Collider2D& c) { place(c); }

void Physics2D::refresh() {
  uint64_t now = Transform::anyChange();
  if (now == seenChange_) return;
  seenChange_ = now;
  for (Collider2D* c : colliders_) {
    uint64_t stamp = c->placementStamp();
    if (stamp == c->stamp_) continue;
    c->stamp_ = stamp;
    Rect before = c->bounds_;
    c->refreshShape();
    if (c->bounds_ == before) continue;
    b2Vec2 shift(c->bounds_.x - before.x, c->bounds_.y - before.y);
    tree_.MoveProxy(c->proxy_, toAabb(c->bounds_), shift);
  }
}

RaycastHit2D Physics2D::cast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
  refresh();
  Vector2 dir = direction.normalized();
  float length = std::isnan(distance) || distance < 0 ? 0 : std::min(distance, kMaxDistance);
  Query q{tree_, origin, dir, length, layerMask, nullptr, 0, {}};
  if (dir.x == 0 && dir.y == 0) length = 0;
  if (length == 0) {
    b2AABB point;
    point.lowerBound.Set(origin.x, origin.y);
    point.upperBound.Set(origin.x, origin.y);
    tree_.Query(&q, point);
  } else {
    b2RayCastInput in;
    in.p1.Set(origin.x, origin.y);
    in.p2.Set(origin.x + dir.x * length, origin.y + dir.y * length);
    in.maxFraction = 1;
    tree_.RayCast(&q, in);
  }
  RaycastHit2D hit;
  if (q.best) {
    hit.collider = Ref<Collider2D>(q.best);
    hit.distance = q.bestDistance;
    hit.point = origin + dir * q.bestDistance;
    hit.normal = q.bestNormal;
  }
  return hit;
}

RaycastHit2D Physics2D::castScan(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
  refresh();
  Vector2 dir = direction.normalized();
  float length = std::isnan(distance) || distance < 0 ? 0 : std::min(distance, kMaxDistance);
  Query q{tree_, origin, dir, length, layerMask, nullptr, 0, {}};
  for (Collider2D* c : colliders_) {
    if (length == 0 || (dir.x == 0 && dir.y == 0)) {
      if (inMask(*c, layerMask) && c->containsPoint(origin) && (!q.best || c->order_ < q.best->order_)) {
        q.best = c;
        q.bestNormal = dir * -1.0f;
      }
    } else {
      q.consider(c);
    }
  }
  RaycastHit2D hit;
  if (q.best) {
    hit.collider = Ref<Collider2D>(q.best);
    hit.distance = q.bestDistance;
    hit.point = origin + dir * q.bestDistance;
    hit.normal = q.bestNormal;
  }
  return hit;
}

}  // namespace engine
