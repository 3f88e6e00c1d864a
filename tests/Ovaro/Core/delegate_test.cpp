// Timed callbacks: real and scaled delays, the frame-by-frame queue, schedulers and progress waits.
#include <gtest/gtest.h>

#include "Ovaro/Core/Delegate.h"
#include "engine/time/Time.h"
#include "tests/support/World.h"

using namespace engine;
using tamble::testing::WorldTest;

namespace {

class Host : public Behaviour {};

class DelegateTest : public WorldTest {
 protected:
  // Initialised after the base class, which has to have made the world by then.
  Host& host = world->make("host").add<Host>();
  int calls = 0;
};

TEST_F(DelegateTest, ScheduleRunsInRealTimeWhileScaledSchedulesWaitForTheTimeScale) {
  int real = 0, normal = 0, scaled = 0;
  // At scale 0 scaled time stands still, so the 1.5 s run uses up the real delay and none of the
  // other two. They still need their full second after the scale returns to 1.
  Time::setTimeScale(0);
  Ovaro::Delegate::Schedule(host, 1, [&] { ++real; });
  Ovaro::Delegate::ScheduleNormal(host, 1, [&] { ++normal; });
  Ovaro::Delegate::ScheduleScaled(host, 1, [&] { ++scaled; });
  run(1.5);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(normal + scaled, 0);
  Time::setTimeScale(1);
  run(1.1);
  EXPECT_EQ(normal, 1);
  EXPECT_EQ(scaled, 1);
}

TEST_F(DelegateTest, DeactivatingTheOwnerFirstMeansNoCallback) {
  Ovaro::Delegate::Schedule(host, 1, [&] { ++calls; });
  run(0.5);
  // Switched off and on with no frame between: the pending callback is dropped at once and does
  // not resume, though the run goes on to 1.5 s in all.
  host.sceneObject().setActive(false);
  host.sceneObject().setActive(true);
  run(1);
  EXPECT_EQ(calls, 0);
}

TEST_F(DelegateTest, QueueScheduleAsksEveryFrameThenQueuesThenWaitsScaledTime) {
  int asked = 0;
  uint64_t queuedAt = 0, start = Time::frameCount();
  double calledAt = -1;
  // The predicate is true for calls 1 to 3 and false on the fourth. The first call happens inside
  // QueueSchedule, so the fourth falls three frames later, and the 0.5 s delay counts from there.
  Ovaro::Delegate::QueueSchedule(
      host, 0.5f, [&] { calledAt = Time::time(); }, [&] { queuedAt = Time::frameCount(); },
      [&] { return ++asked <= 3; });
  EXPECT_EQ(asked, 1) << "first asked inside the call";
  frames(3);
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(queuedAt, start + 3);
  double queuedTime = Time::time();
  run(0.6);
  EXPECT_NEAR(calledAt - queuedTime, 0.5, 1.0 / 60 + 1e-6);
}

TEST_F(DelegateTest, QueueScheduleWithAFalsePredicateQueuesAtOnceAndSkipsEmptyCallbacks) {
  bool queued = false;
  Ovaro::Delegate::QueueSchedule(
      host, 0, nullptr, [&] { queued = true; }, [] { return false; });
  EXPECT_TRUE(queued);
  run(0.1);
  EXPECT_THROW(Ovaro::Delegate::QueueSchedule(host, 0, nullptr, nullptr, nullptr), std::invalid_argument);
}

TEST_F(DelegateTest, SchedulerDeactivatesItsObjectAfterEachActivation) {
  SceneObject& o = world->make("timed");
  // Inactive while the component is added and set up, so the countdown first starts with the
  // settings in place. The second round shows that each activation starts a full 2 s again.
  o.setActive(false);
  auto& s = o.add<Ovaro::Scheduler>();
  s.scheduler = {2, Ovaro::Scheduler::Event::Deactive};
  for (int round = 0; round < 2; ++round) {
    o.setActive(true);
    run(1.9);
    EXPECT_TRUE(o.activeFlag());
    run(0.2);
    EXPECT_FALSE(o.activeFlag()) << "round " << round;
  }
}

TEST_F(DelegateTest, SchedulerDestroyEventRemovesTheObjectInRealTime) {
  SceneObject& o = world->make("timed");
  o.setActive(false);
  o.add<Ovaro::Scheduler>().scheduler = {1, Ovaro::Scheduler::Event::Destroy};
  // The plain reference dangles once the object is destroyed; the Ref can still be asked.
  Ref<SceneObject> ref(o);
  Time::setTimeScale(0);
  o.setActive(true);
  run(1.1);
  EXPECT_FALSE(ref.alive());
}

TEST_F(DelegateTest, WhileLoopReportsProgressBeforeEachStep) {
  std::vector<float> seen;
  bool after = false;
  // The lambda captures nothing and takes references instead: a coroutine does not keep its
  // closure alive, while the two locals outlast the run.
  auto routine = [](std::vector<float>& s, bool& done) -> Routine {
    co_await Ovaro::YieldInstruction::WhileLoop(1, [&s](float t) { s.push_back(t); });
    done = true;
  };
  // Raises the cap on a frame's delta so that the 0.25 s steps count in full.
  world->time().maximumDeltaTime = 1;
  host.startRoutine(routine(seen, after));
  world->runFrames(3, 4);  // frames of 0.25 s
  EXPECT_FALSE(after);
  // The fourth frame brings the progress to 1, which ends the wait without a report, so the list
  // stops at 0.75.
  world->runFrames(1, 4);
  EXPECT_EQ(seen, (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));
  EXPECT_TRUE(after) << "goes on in the poll in which the progress reaches 1";
}

}  // namespace
