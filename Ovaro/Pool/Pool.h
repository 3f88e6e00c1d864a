#pragma once
// Pools of ready-made copies of scene-object templates. The configuration asset (assets/Resources/
// Pool.json) lists the pools; the pool manager fills them when it wakes. A copy is out of its pool
// while its own active flag is on and goes back simply by being deactivated.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Ovaro/Core/Singleton.h"
#include "Ovaro/Util/Int.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector.h"
#include "engine/meta/EnumNames.h"
#include "engine/scene/Template.h"

namespace Ovaro {

/// Pool names. A pool is found by the text of the value's declared name, never by its number.
enum class PoolList : int32_t {
  FloatingEgg = 0,
  DragonBullet = 1,
  DragonImpact = 2,
  DameDisplayer = 3,
  DameNumber = 4
};

/// The declared name of a value ("DragonBullet"); an undeclared value gives its number as text.
std::string PoolListName(PoolList key);

/// One row of the pool table.
struct PoolInfo {
  std::string key;
  int32_t poolAmount = 10;
  std::shared_ptr<engine::Template> source;

  /// The key as shown to authors: "FloatingEgg" -> "Floating Egg"; empty for an empty key.
  [[nodiscard]] std::string Title() const;
  /// Editor hook: an empty key takes the cleaned name of the assigned template. Always true.
  bool AutoSetName(const std::shared_ptr<engine::Template>& assigned);

  static void describe(engine::meta::TypeBuilder<PoolInfo>& t);
};

class Pool : public ScriptableSingleton<Pool> {
 public:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  ~Pool() override;

  std::vector<PoolInfo> initData;
  /// Key -> index of the pool (row of initData); built at initialisation.
  std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>> poolHolder;
  /// poolList[i]: every copy of pool i in the order of creation; entries are never removed or reordered.
  std::vector<std::vector<engine::Ref<engine::SceneObject>>> poolList;
  /// The copy made most recently.
  engine::Ref<engine::SceneObject> inst;

  /// Hands out the first copy whose own flag is off, setting its flag to `active`; an exhausted pool
  /// grows by one copy that keeps the template's own flag. nullptr when the copy has no T.
  /// Throws std::out_of_range for a key without a row (or before the pool manager woke).
  template <class T>
  static T* GetPool(PoolList key, bool active) {
    return component<T>(handOut(key, active));
  }
  /// Hands out a copy activated, then placed at a world position and rotation.
  template <class T>
  static T* GetPool(PoolList key, engine::Vector3 position, engine::Quaternion rotation) {
    engine::SceneObject& o = handOut(key, true);
    o.transform().setPosition(position);
    o.transform().setRotation(rotation);
    return component<T>(o);
  }
  static engine::Transform* GetPool(PoolList key, engine::Vector3 position, engine::Quaternion rotation) {
    return GetPool<engine::Transform>(key, position, rotation);
  }

  /// Deactivates the active copies among the first `amount` entries of a pool, keeping those that
  /// `exclude` accepts; each kept copy widens the window by one entry. Inactive entries count.
  /// Throws std::invalid_argument when an active copy has no T.
  template <class T, class Exclude>
  static void CollectPool(PoolList key, int32_t amount, Exclude&& exclude) {
    std::vector<engine::Ref<engine::SceneObject>>& copies = pool(key);
    constexpr int32_t kNoLowerBound = std::numeric_limits<int32_t>::min();
    int32_t limit = Int::clamp(amount, kNoLowerBound, count(copies));
    for (int32_t j = 0; j < limit; ++j) {
      engine::SceneObject* o = copies[static_cast<size_t>(j)].get();
      if (!o) {
        skipDestroyed(key);
        continue;
      }
      if (!o->activeFlag()) continue;
      T* c = component<T>(*o);
      if (!c)
        throw std::invalid_argument("CollectPool: a copy of pool \"" + PoolListName(key) + "\" lacks the component");
      if (exclude(*c)) {
        limit = Int::clamp(limit + 1, kNoLowerBound, count(copies));
        continue;
      }
      o->setActive(false);
    }
  }

  /// Deactivates every live copy of every pool.
  static void DisableAll();

  /// The input turned into a key (see MakeKey in Ovaro/Util/Key.h): "Floating Egg" -> "FloatingEgg".
  static std::string GetKey(std::string_view input);

  /// Start-up fill: every row's copies, inactive and persistent, each with a PoolEvent.
  /// Throws std::invalid_argument at a duplicate key, leaving the earlier rows built.
  void OnInitialized() override;

  static void describe(engine::meta::TypeBuilder<Pool>& t);

 private:
  static engine::SceneObject& handOut(PoolList key, bool active);
  /// Brings the free lists up to date: copies that came back, copies added to the lists.
  void syncFree();
  void track(size_t row, size_t index);

  // What makes a take cost what is free rather than what is out: per pool, a min-heap of entry
  // indices that holds at least every copy whose own flag is off (stale entries are dropped when
  // met), so its smallest live inactive entry is the scan's first inactive copy.
  struct FreeList {
    std::vector<size_t> heap;
    size_t tracked = 0;  // entries of poolList[row] registered so far
  };
  std::vector<FreeList> free_;
  std::unordered_map<const engine::SceneObject*, std::pair<size_t, size_t>> where_;  // copy -> row, index
  std::vector<engine::Ref<engine::SceneObject>> returned_;                           // the deactivation record
  static std::vector<engine::Ref<engine::SceneObject>>& pool(PoolList key);
  static engine::SceneObject& makeCopy(const PoolInfo& row);
  static void skipDestroyed(PoolList key);
  static int32_t count(const std::vector<engine::Ref<engine::SceneObject>>& copies) {
    return static_cast<int32_t>(std::min<size_t>(copies.size(), std::numeric_limits<int32_t>::max()));
  }
  template <class T>
  static T* component(engine::SceneObject& o) {
    if constexpr (std::is_same_v<T, engine::Transform>)
      return &o.transform();
    else if constexpr (std::is_same_v<T, engine::SceneObject>)
      return &o;
    else
      return o.get<T>();
  }
};

}  // namespace Ovaro

ENGINE_OPEN_ENUM_NAMES(Ovaro::PoolList, "FloatingEgg", "DragonBullet", "DragonImpact", "DameDisplayer", "DameNumber");
