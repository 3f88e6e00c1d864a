#include "Ovaro/Pool/PoolManager.h"

#include <algorithm>

#include "Ovaro/Core/Delegate.h"
#include "Ovaro/Pool/Pool.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace Ovaro {

void PoolManager::onWake() {
  ManagerSingleton::onWake();
  // A later copy reaches this too, on its way out; Init() builds the pools once per process.
  Pool::Init();
}

void PoolManager::StopAll() {
  const std::vector<engine::Ref<PoolEvent>> running = _runningPools;
  for (size_t k = running.size(); k-- > 0;) {
    PoolEvent* e = running[k].get();
    if (!e) {
      std::erase(_runningPools, running[k]);  // a stale entry of a destroyed copy
      continue;
    }
    engine::SceneObject& o = e->sceneObject();
    if (o.activeInScene()) {
      e->transform().setParent(&transform(), true);
      o.setActive(false);  // its disable step deregisters it
    } else {
      // Off already (by its own flag, or under an inactive parent) while the list still holds it:
      // its disable step ran when it could not deregister it. Turn the flag off first so the move
      // wakes nothing, gather it all the same, and drop the entry by hand.
      o.setActive(false);
      e->transform().setParent(&transform(), true);
      if (auto it = std::find(_runningPools.begin(), _runningPools.end(), running[k]); it != _runningPools.end()) {
        _runningPools.erase(it);
        --e->listed_;
      }
    }
  }
}

void PoolManager::describe(engine::meta::TypeBuilder<PoolManager>& t) {
  t.property("runningPools", &PoolManager::runningPools).method("StopAll", &PoolManager::StopAll);
}

}  // namespace Ovaro

void PoolEvent::onEnable() {
  Ovaro::PoolManager* manager = Ovaro::PoolManager::instance.get();
  if (!manager) {
    if (!warnedNoManager_) {
      warnedNoManager_ = true;
      engine::DebugLog::warning("PoolEvent on '" + name() +
                                "' was enabled with no pool manager published: the copy is not listed as running");
    }
    return;
  }
  manager->_runningPools.emplace_back(this);
  ++listed_;
}

void PoolEvent::onDisable() {
  Ovaro::PoolManager* manager = Ovaro::PoolManager::instance.get();
  if (!manager || !manager->sceneObject().activeInScene() || manager->sceneObject().destroyPending()) return;
  auto& running = manager->_runningPools;
  const engine::Ref<PoolEvent> me(this);
  std::vector<engine::Ref<PoolEvent>>::iterator it;
  if (listed_ == 1) {
    // Listed once, so the first match is the only one: look from the end, where a copy handed out
    // recently was appended (a list of thousands is not walked for it).
    auto back = std::find(running.rbegin(), running.rend(), me);
    it = back == running.rend() ? running.end() : std::prev(back.base());
  } else {
    it = std::find(running.begin(), running.end(), me);
  }
  if (it == running.end()) return;
  running.erase(it);
  --listed_;
  // The move waits for a later frame: re-parenting inside a disable step would reshape the
  // hierarchy that the deactivation is walking.
  engine::Ref<engine::Transform> self(transform());
  engine::Ref<Ovaro::PoolManager> owner(manager);
  Ovaro::Delegate::Schedule(*manager, 0, [self, owner] {
    engine::Transform* t = self.get();
    Ovaro::PoolManager* m = owner.get();
    if (!t || !m) return;
    engine::SceneObject& o = t->sceneObject();
    // Live again before the move (handed out anew, or its parent back on): it belongs to its user
    // now, so leave it where it is.
    if (o.activeInScene()) return;
    // Taken away with an inactive parent, its own flag is still on: turn it off so that the copy is
    // back in its pool (handed out again, not re-listed by the move under an active manager).
    o.setActive(false);
    t->setParent(&m->transform(), false);
  });
}

const engine::ProcessReset kResetForTests{&PoolEvent::resetForTests};
