#pragma once
// 2D ray casts against the enabled colliders. A ray reports the first collider that it meets from
// its origin onward (a ray that starts inside a collider reports it at distance 0); equal distances
// go to the collider enabled first. Queries run on Box2D's dynamic AABB tree. Before a query the
// tree takes the colliders whose transforms (or their parents) moved since the last one, from the
// transforms' move record, so one moving note among thousands costs one refresh, not thousands.
#include <box2d/b2_dynamic_tree.h>

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"

namespace engine {

/// Layer 2 is "Ignore Raycast": left out of the default set of layers.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct RayHit {
  Ref<Collider2D> collider;  // empty when the ray met nothing
  Vector2 point;             // where the ray enters the collider (the origin when it starts inside)
  Vector2 normal;            // of the face met; the reverse of the direction when starting inside
  float distance = 0;        // from the origin, in world units
  /// Whether the ray met a collider (that is still alive).
  explicit operator bool() const { return collider.alive(); }
};

class Physics2D : public Service {
 public:
  /// Rays longer than this are cut to it (the tree works on finite segments).
  static constexpr float kMaxDistance = 1e6f;

  explicit Physics2D(World& world);
  ~Physics2D() override;

  /// The first collider on the ray from `origin` along `direction` (any length; normalised here)
  /// within `distance`, over the layers in `layerMask`. A zero direction or distance tests the origin.
  static RayHit raycast(Vector2 origin, Vector2 direction, float distance = std::numeric_limits<float>::infinity(),
                        uint32_t layerMask = kDefaultRaycastLayers);

  /// The same query on this world's tree.
  RayHit cast(Vector2 origin, Vector2 direction, float distance = std::numeric_limits<float>::infinity(),
              uint32_t layerMask = kDefaultRaycastLayers);
  /// The same query by re-checking and testing every collider: the reference the tree is checked and
  /// measured against.
  RayHit castScan(Vector2 origin, Vector2 direction, float distance = std::numeric_limits<float>::infinity(),
                  uint32_t layerMask = kDefaultRaycastLayers);

  /// Brings every collider's world shape up to date (queries do this themselves).
  void refresh();
  [[nodiscard]] size_t colliderCount() const { return colliders_.size(); }

  void add(Collider2D& c);
  void remove(Collider2D& c);
  void changed(Collider2D& c);

 private:
  struct Query;
  // What a query reads of each collider, by proxy id: packed, so a walk of the tree touches
  // neither the components nor their objects until a candidate is met.
  struct Entry {
    Rect bounds;
    uint64_t order = 0;
    Collider2D* collider = nullptr;
    int layer = 0;  // the object's, looked at again whenever any layer is set
    bool aligned = false;
  };
  void mirror(const Collider2D& c);
  void place(Collider2D& c);
  void refreshOne(Collider2D& c);
  /// Refreshes the colliders on `moved` and below it; false once more than `budget` transforms
  /// were visited (a full pass is cheaper then).
  bool refreshBelow(const Transform& moved, size_t& budget);
  b2DynamicTree tree_;
  std::vector<Collider2D*> colliders_;
  std::vector<Entry> entries_;
  std::unordered_map<const Transform*, std::vector<Collider2D*>> byTransform_;
  std::vector<Ref<Transform>> moves_;  // the transforms' move record, while this tree keeps it
  std::vector<const Transform*> walk_;
  bool keepsMoves_ = false;
  uint64_t seenChange_ = 0;
  uint64_t scanSeenChange_ = 0;
  uint64_t seenLayers_ = 0;
  uint64_t order_ = 0;
};

}  // namespace engine
