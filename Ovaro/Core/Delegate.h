#pragma once
// Small timed callbacks that run in routines owned by a behaviour: they end, uncalled, when that
// behaviour's object is deactivated or destroyed first.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/meta/Meta.h"
#include "engine/time/Routine.h"

namespace Ovaro {

class Delegate {
 public:
  using Callback = std::function<void()>;
  using Predicate = std::function<bool()>;

  /// After `time` seconds of real time, calls `callback` if set.
  static void Schedule(engine::Behaviour& behaviour, float time, Callback callback);
  /// After `time` seconds of scaled time, calls `callback` if set.
  static void ScheduleNormal(engine::Behaviour& behaviour, float time, Callback callback);
  /// The same as ScheduleNormal.
  static void ScheduleScaled(engine::Behaviour& behaviour, float time, Callback callback);
  /// One frame at a time while `predicate()` holds (first asked at once); then `onQueue`; then
  /// `t` seconds of scaled time; then `callback`. `predicate` must be given.
  static void QueueSchedule(engine::Behaviour& behaviour, float t, Callback callback, Callback onQueue,
                            Predicate predicate);

 private:
  static engine::Routine ISchedule(float t, Callback callback);
  static engine::Routine IScheduleNormal(float t, Callback callback);
  static engine::Routine IScheduleScaled(float t, Callback callback);
  static engine::Routine IQueueSchedule(float t, Callback callback, Callback onQueue, Predicate predicate);
};

class Corountine {
 public:
  /// Starts `routine` on `behaviour`; its first step runs inside this call.
  static engine::RoutineHandle Invoke(engine::Routine routine, engine::Behaviour& behaviour);
};

/// Deactivates or destroys its own object `scheduler.time` real seconds after each enabling.
class Scheduler : public engine::Behaviour {
 public:
  enum class Event : int32_t { Deactive = 0, Destroy = 1 };
  struct Data {
    float time = 0;
    Scheduler::Event Event = Scheduler::Event::Deactive;
    static void describe(engine::meta::TypeBuilder<Data>& t);
  };
  Data scheduler;

  static void describe(engine::meta::TypeBuilder<Scheduler>& t);

 protected:
  void onEnable() override;

 private:
  void HandleSchedulerEvent();
};

namespace YieldInstruction {

/// Keeps a routine waiting for `duration` scaled seconds, reporting the progress before each step.
class WhileLoop : public engine::CustomWait {
 public:
  float duration;
  std::function<void(float)> action;
  float t = 0;

  WhileLoop(float duration, std::function<void(float)> action);
  bool keepWaiting() override;
};

}  // namespace YieldInstruction
}  // namespace Ovaro
