/*
 * Runs callbacks after a delay by wrapping each one in a coroutine that a behaviour owns. The
 * static starters move their arguments into a private coroutine and hand it to startRoutine, so
 * the caller does not wait out the delay. A component uses this to act on its own object after
 * being enabled, and a custom wait reports progress step by step.
 */
#include "Ovaro/Core/Delegate.h"

#include <algorithm>
#include <limits>

#include "engine/codec/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/time/Time.h"

namespace Ovaro {

// The parameters are taken by value so that the coroutine frame holds its own copies; references
// could dangle once the starter has returned.
engine::Routine Delegate::ISchedule(float t, Callback callback) {
  co_await engine::wait::realSeconds(t);
  if (callback) callback();
}

engine::Routine Delegate::IScheduleNormal(float t, Callback callback) {
  co_await engine::wait::seconds(t);
  if (callback) callback();
}

engine::Routine Delegate::IScheduleScaled(float t, Callback callback) {
  co_await engine::wait::seconds(t);
  if (callback) callback();
}

engine::Routine Delegate::IQueueSchedule(float t, Callback callback, Callback onQueue, Predicate predicate) {
  while (predicate()) co_await engine::wait::frame();
  if (onQueue) onQueue();
  co_await engine::wait::seconds(t);
  if (callback) callback();
}

void Delegate::Schedule(engine::Behaviour& behaviour, float time, Callback callback) {
  behaviour.startRoutine(ISchedule(time, std::move(callback)));
}
void Delegate::ScheduleNormal(engine::Behaviour& behaviour, float time, Callback callback) {
  behaviour.startRoutine(IScheduleNormal(time, std::move(callback)));
}
void Delegate::ScheduleScaled(engine::Behaviour& behaviour, float time, Callback callback) {
  behaviour.startRoutine(IScheduleScaled(time, std::move(callback)));
}
void Delegate::QueueSchedule(engine::Behaviour& behaviour, float t, Callback callback, Callback onQueue,
                             Predicate predicate) {
  // Rejected here so that the caller gets the error; calling an empty std::function would throw
  // inside the routine instead.
  if (!predicate) throw std::invalid_argument("QueueSchedule needs a predicate");
  behaviour.startRoutine(IQueueSchedule(t, std::move(callback), std::move(onQueue), std::move(predicate)));
}

engine::RoutineHandle Corountine::Invoke(engine::Routine routine, engine::Behaviour& behaviour) {
  return behaviour.startRoutine(std::move(routine));
}

void Scheduler::Data::describe(engine::meta::TypeBuilder<Data>& t) {
  t.field("time", &Data::time).field("Event", &Data::Event);
}
void Scheduler::describe(engine::meta::TypeBuilder<Scheduler>& t) {
  t.field("scheduler", &Scheduler::scheduler).method("HandleSchedulerEvent", &Scheduler::HandleSchedulerEvent);
}

void Scheduler::onEnable() {
  // Capturing this is sound because the routine belongs to this behaviour and ends with it.
  Delegate::Schedule(*this, scheduler.time, [this] { HandleSchedulerEvent(); });
}

void Scheduler::HandleSchedulerEvent() {
  switch (scheduler.Event) {
    case Event::Destroy:
      engine::World::current().destroy(sceneObject());
      break;
    case Event::Deactive:
      sceneObject().setActive(false);
      break;
    default:
      break;  // other values do nothing
  }
}

namespace YieldInstruction {

WhileLoop::WhileLoop(float d, std::function<void(float)> a) : duration(d), action(std::move(a)) {}

bool WhileLoop::keepWaiting() {
  if (action) action(t);
  // With duration 2 and steps of 0.5 s, t grows by 0.25: action sees 0, 0.25, 0.5 and 0.75, and
  // the wait ends at 1 without reporting it. The lower bound keeps a zero or negative duration
  // from dividing by zero or running backwards.
  t += engine::Time::deltaTime() / std::clamp(duration, 0.001f, std::numeric_limits<float>::max());
  return t < 1;
}

}  // namespace YieldInstruction
}  // namespace Ovaro
