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

// The lane rays are unit vectors already: no square root for them (the result is the same).
Vector2 unit(Vector2 d) { return d.x * d.x + d.y * d.y == 1 ? d : d.normalized(); }

bool inMask(int layer, uint32_t mask) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }
bool inMask(const Collider2D& c, uint32_t mask) { return inMask(c.sceneObject().layer(), mask); }

}  // namespace

// One query's state, called back by the tree for each candidate proxy.
struct Physics2D::Query {
  const Entry* entries = nullptr;  // the vector's data: a plain pointer is not read again after each store below
  Vector2 origin, direction;
  float length = 0;
  uint32_t mask = 0;
  Collider2D* best = nullptr;
  float bestDistance = 0;
  uint64_t bestOrder = 0;  // best's order, kept here so that ties read no component
  Vector2 bestNormal;
  // For shapes that are their own bounds (unturned boxes, nearly every collider of the game): the
  // slab test on the bounds with the direction inverted once per query instead of per candidate.
  bool flatX = std::fabs(direction.x) < 1e-12f, flatY = std::fabs(direction.y) < 1e-12f;
  float invX = flatX ? 0 : 1 / direction.x, invY = flatY ? 0 : 1 / direction.y;
  float invLength = length > 0 ? 1 / length : 0;

  bool boundsHit(const Rect& b, float limit, float& distance, Vector2& normal) const {
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    if (flatX) {
      if (origin.x < b.x || origin.x > b.x + b.w) return false;
    } else {
      float t1 = (b.x - origin.x) * invX, t2 = (b.x + b.w - origin.x) * invX, s = -1;  // low face first
      if (t1 > t2) std::swap(t1, t2), s = 1;
      tmin = t1, tmax = t2, axis = 0, sign = s;
    }
    if (flatY) {
      if (origin.y < b.y || origin.y > b.y + b.h) return false;
    } else {
      float t1 = (b.y - origin.y) * invY, t2 = (b.y + b.h - origin.y) * invY, s = -1;
      if (t1 > t2) std::swap(t1, t2), s = 1;
      if (t1 > tmin) tmin = t1, axis = 1, sign = s;
      tmax = std::min(tmax, t2);
    }
    if (tmax < tmin || tmax < 0) return false;
    if (tmin <= 0) {  // starts inside
      distance = 0;
      normal = direction * -1.0f;
      return true;
    }
    if (tmin > limit) return false;
    distance = tmin;
    normal = axis == 0 ? Vector2{sign, 0} : Vector2{0, sign};
    return true;
  }

  void consider(const Entry& e) {
    float limit = best ? bestDistance : length;
    float d;
    Vector2 n;
    if (!(e.aligned ? boundsHit(e.bounds, limit, d, n) : e.collider->intersect(origin, direction, limit, d, n))) return;
    if (best && (d > bestDistance || (d == bestDistance && e.order > bestOrder))) return;
    if (!inMask(e.layer, mask)) return;
    best = e.collider;
    bestOrder = e.order;
    bestDistance = d;
    bestNormal = n;
  }
  float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
    consider(entries[proxy]);
    if (!best) return input.maxFraction;
    // Clip the segment to the best hit, but never to 0, which would end the walk before ties at
    // the origin are seen.
    return std::max(bestDistance * invLength, 1e-7f);
  }
  bool QueryCallback(int32 proxy) {
    Collider2D* c = entries[proxy].collider;
    if (inMask(*c, mask) && c->containsPoint(origin) && (!best || c->order_ < best->order_)) {
      best = c;
      bestOrder = c->order_;
      bestDistance = 0;
      bestNormal = direction * -1.0f;
    }
    return true;
  }
};

// Services are made with their world; the tree needs nothing of it.
Physics2D::Physics2D(World& /*world*/) {
  // A second tree alive at once (another world) falls back to checking every collider.
  if (!Transform::moveLog()) {
    Transform::setMoveLog(&moves_);
    keepsMoves_ = true;
  }
  seenChange_ = Transform::anyChange();
}
// Colliders still listed here are being torn down with the world: nothing to tell them.
Physics2D::~Physics2D() {
  if (keepsMoves_ && Transform::moveLog() == &moves_) Transform::setMoveLog(nullptr);
}

RayHit Physics2D::raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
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
  mirror(c);
}

void Physics2D::add(Collider2D& c) {
  if (c.proxy_ >= 0) return;
  c.order_ = ++order_;
  c.slot_ = colliders_.size();
  colliders_.push_back(&c);
  byTransform_[&c.transform()].push_back(&c);
  place(c);
}

void Physics2D::remove(Collider2D& c) {
  if (c.proxy_ < 0) return;
  tree_.DestroyProxy(c.proxy_);
  c.proxy_ = -1;
  // Swap with the last: the order of this list is no tie-break (order_ is), and a scene of
  // thousands of colliders is torn down in linear time.
  Collider2D* last = colliders_.back();
  colliders_[c.slot_] = last;
  last->slot_ = c.slot_;
  colliders_.pop_back();
  if (auto it = byTransform_.find(&c.transform()); it != byTransform_.end()) {
    std::erase(it->second, &c);
    if (it->second.empty()) byTransform_.erase(it);
  }
}

void Physics2D::changed(Collider2D& c) { place(c); }

void Physics2D::refreshOne(Collider2D& c) {
  uint64_t stamp = c.placementStamp();
  if (stamp == c.stamp_) return;
  c.stamp_ = stamp;
  Rect before = c.bounds_;
  c.refreshShape();
  mirror(c);
  if (c.bounds_ == before) return;
  b2Vec2 shift(c.bounds_.x - before.x, c.bounds_.y - before.y);
  tree_.MoveProxy(c.proxy_, toAabb(c.bounds_), shift);
}

void Physics2D::mirror(const Collider2D& c) {
  auto i = static_cast<size_t>(c.proxy_);
  if (i >= entries_.size()) entries_.resize(std::max<size_t>(i + 1, entries_.size() * 2));
  entries_[i] = {c.bounds_, c.order_, const_cast<Collider2D*>(&c), c.sceneObject().layer(), c.aligned_};
}

bool Physics2D::refreshBelow(const Transform& moved, size_t& budget) {
  walk_.clear();
  walk_.push_back(&moved);
  while (!walk_.empty()) {
    const Transform* t = walk_.back();
    walk_.pop_back();
    if (budget == 0) return false;
    --budget;
    if (auto it = byTransform_.find(t); it != byTransform_.end())
      for (Collider2D* c : it->second) refreshOne(*c);
    for (const Transform* child : t->children()) walk_.push_back(child);
  }
  return true;
}

void Physics2D::refresh() {
  if (seenLayers_ != SceneObject::layerChanges()) {
    seenLayers_ = SceneObject::layerChanges();
    for (Collider2D* c : colliders_) entries_[static_cast<size_t>(c->proxy_)].layer = c->sceneObject().layer();
  }
  uint64_t now = Transform::anyChange();
  if (now == seenChange_) return;
  seenChange_ = now;
  if (keepsMoves_) {
    // What moved, and everything under it; past as many transforms as there are colliders a plain
    // pass over the colliders is cheaper.
    size_t budget = colliders_.size();
    bool within = true;
    Transform::takeMoves([&](const Transform& t) {
      if (within) within = refreshBelow(t, budget);
    });
    if (within) return;
  }
  for (Collider2D* c : colliders_) refreshOne(*c);
}

RayHit Physics2D::cast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
  // Nothing moved and no layer changed since the last query (the common case): no call.
  if (seenLayers_ != SceneObject::layerChanges() || seenChange_ != Transform::anyChange()) refresh();
  Vector2 dir = unit(direction);
  float length = std::isnan(distance) || distance < 0 ? 0 : std::min(distance, kMaxDistance);
  Query q{entries_.data(), origin, dir, length, layerMask, nullptr, 0, 0, {}};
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
  RayHit hit;
  if (q.best) {
    hit.collider = Ref<Collider2D>(q.best);
    hit.distance = q.bestDistance;
    hit.point = origin + dir * q.bestDistance;
    hit.normal = q.bestNormal;
  }
  return hit;
}

RayHit Physics2D::castScan(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
  // Re-checks every collider, trusting no record of moves: the brute force that the tree is held to.
  refresh();
  if (scanSeenChange_ != Transform::anyChange()) {
    scanSeenChange_ = Transform::anyChange();
    for (Collider2D* c : colliders_) refreshOne(*c);
  }
  Vector2 dir = unit(direction);
  float length = std::isnan(distance) || distance < 0 ? 0 : std::min(distance, kMaxDistance);
  Query q{entries_.data(), origin, dir, length, layerMask, nullptr, 0, 0, {}};
  for (Collider2D* c : colliders_) {
    if (length == 0 || (dir.x == 0 && dir.y == 0)) {
      if (inMask(*c, layerMask) && c->containsPoint(origin) && (!q.best || c->order_ < q.best->order_)) {
        q.best = c;
        q.bestOrder = c->order_;
        q.bestNormal = dir * -1.0f;
      }
    } else {
      q.consider(entries_[static_cast<size_t>(c->proxy_)]);
    }
  }
  RayHit hit;
  if (q.best) {
    hit.collider = Ref<Collider2D>(q.best);
    hit.distance = q.bestDistance;
    hit.point = origin + dir * q.bestDistance;
    hit.normal = q.bestNormal;
  }
  return hit;
}

}  // namespace engine
