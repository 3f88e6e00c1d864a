/*
 * Ties timed routines to the component that starts them. Starting goes through the world's
 * scheduler, which gets this behaviour as owner, and the handles in routines_ let everything be
 * stopped at once, at the latest in the destructor.
 */
#include "engine/core/Behaviour.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"
#include "engine/meta/Meta.h"

namespace engine {
namespace {

Routine invokeAfter(Behaviour* self, const meta::Method* method, double seconds) {
  co_await wait::seconds(seconds);
  method->call(meta::typeOfObject(*self)->fromObject(self));
}

}  // namespace

Behaviour::~Behaviour() {
  // Stopping needs the world's scheduler, so it is skipped once the world is gone.
  if (World::exists()) stopAllRoutines();
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
  if (!sceneObject().activeInScene()) {
    DebugLog::warning(fmt::format("a routine could not be started on '{}': its object is inactive", name()));
    return {};
  }
  auto& sched = World::current().routines();
  if (routines_.size() >= pruneAt_) {
    std::erase_if(routines_, [&](RoutineHandle h) { return !sched.running(h); });
    // With 10 handles still running the next prune waits for 20; with 3 it waits for 16.
    pruneAt_ = std::max<size_t>(16, 2 * routines_.size());
  }
  return sched.start(std::move(routine), *this);
}

void Behaviour::stopRoutine(RoutineHandle h) { World::current().routines().stop(h); }

void Behaviour::stopAllRoutines() {
  // The loop walks a local list, so a stop that touches routines_ cannot invalidate it.
  auto list = std::move(routines_);
  routines_.clear();
  auto& sched = World::current().routines();
  for (RoutineHandle h : list) sched.stop(h);
}

void Behaviour::invokeLater(std::string_view method, double seconds) {
  const meta::TypeInfo* type = meta::typeOfObject(*this);
  // Looked up now, so an unknown name is reported at the call and the routine need not keep the
  // string_view.
  const meta::Method* m = type ? type->findMethod(method) : nullptr;
  if (!m) {
    DebugLog::error(fmt::format("'{}' has no method '{}' to call later", name(), method));
    return;
  }
  startRoutine(invokeAfter(this, m, seconds));
}

}  // namespace engine
