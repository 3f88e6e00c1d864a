#pragma once
// The pool manager fills the pools when it wakes and keeps the list of running copies; PoolEvent,
// on every start-up copy, registers its copy while it is out and moves it back under the manager
// once it is deactivated.
#include <vector>

#include "Ovaro/Core/Singleton.h"
#include "engine/core/Behaviour.h"

class PoolEvent;

namespace Ovaro {

class PoolManager : public ManagerSingleton<PoolManager> {
 public:
  /// The registered running copies, in the order they were registered.
  [[nodiscard]] const std::vector<engine::Ref<PoolEvent>>& runningPools() const { return _runningPools; }

  /// Deactivates every running copy, last registered first, after moving it under this object
  /// (keeping its world placement). Copies deregistered on the way by another's deactivation (a
  /// running copy parented under another) are still deactivated: the walk is over the list as it
  /// stood when the call began.
  void StopAll();

  static void describe(engine::meta::TypeBuilder<PoolManager>& t);

 protected:
  void onWake() override;

 private:
  friend class ::PoolEvent;
  std::vector<engine::Ref<PoolEvent>> _runningPools;
};

}  // namespace Ovaro

/// Links a start-up copy to the pool manager; it has no fields and no operations of its own.
class PoolEvent : public engine::Behaviour {
 public:
  /// Forgets that the missing-manager warning was written (tests start from a fresh process state).
  static void resetForTests() { warnedNoManager_ = false; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  static inline bool warnedNoManager_ = false;
  friend class Ovaro::PoolManager;
  int listed_ = 0;  // entries of this component in the manager's running list
};
