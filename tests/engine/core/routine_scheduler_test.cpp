// The routine scheduler: first step inside the call, waits in scaled and real time, one frame,
// custom waits, the order of timers due in one frame, stopping, and the end with their owner.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/codec/Describe.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/time/Time.h"
#include "tests/support/World.h"

using namespace engine;
using tamble::testing::WorldTest;

namespace {

// Each test starts small coroutines on a host object, steps the world by hand, and reads back what
// they pushed into a shared list, so the list's order is the order of resumption. A routine runs
// inside startRoutine up to its first wait; after that it moves on only as frames are run. The
// coroutines take what they use as parameters, which live in the coroutine's own frame, and
// references among them must outlast the routine. The world's routine count shows whether ended
// routines have really left the scheduler.
class Host : public Behaviour {};

class RoutineTest : public WorldTest {
 protected:
  // The base fixture is constructed before this member, so the world already exists when the host
  // is made.
  Host& host = world->make("host").add<Host>();
  std::vector<std::string> steps;
};

TEST_F(RoutineTest, FirstStepRunsInsideTheCall) {
  auto r = [](std::vector<std::string>& s) -> Routine {
    s.push_back("first");
    co_await wait::frame();
    s.push_back("second");
  };
  host.startRoutine(r(steps));
  EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
  frames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
}

// Both waits are one second long, so the clock each one follows is all that tells them apart.
TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
  auto r = [](std::vector<std::string>& s, bool real) -> Routine {
    co_await (real ? wait::realSeconds(1) : wait::seconds(1));
    s.push_back(real ? "real" : "scaled");
  };
  Time::setTimeScale(0);
  host.startRoutine(r(steps, false));
  host.startRoutine(r(steps, true));
  run(2);
  EXPECT_EQ(steps, (std::vector<std::string>{"real"}));
  Time::setTimeScale(1);
  // The scaled wait still has its whole second to go, since no scaled time passed while the scale
  // was 0. The extra hundredth keeps rounding from deciding the result.
  run(1.01);
  EXPECT_EQ(steps, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, ScaledWaitEndsOnTheFrameItsTimeIsReached) {
  auto r = [](std::vector<std::string>& s) -> Routine {
    co_await wait::seconds(0.5);
    s.push_back(std::to_string(Time::frameCount()));
  };
  host.startRoutine(r(steps));
  run(1);
  // The wait starts at frame 0, and 0.5 s at 60 frames a second is 30 frames.
  EXPECT_EQ(steps, (std::vector<std::string>{"30"}));
}

TEST_F(RoutineTest, ChainedWaitsEndOnTheFramesTheirAuthoredTimesSay) {
  // The frame on which each of a chain of waits ends, at 60 frames a second: a 1.1 s wait given as a
  // float ends after exactly 66 frames each time, and a wait shorter than a frame's multiple keeps
  // its rhythm (1.5 frames: ends on frames 2, 3, 5, 6, ...) instead of taking 2 frames every time.
  struct Case {
    double seconds;
    bool real;
    std::vector<uint64_t> frames;
  } cases[] = {
      {1.1f, false, {66, 132, 198, 264, 330, 396, 462, 528, 594, 660}},
      {0.95f, true, {57, 114, 171, 228, 285, 342, 399, 456, 513, 570}},
      {0.025, false, {2, 3, 5, 6, 8, 9, 11, 12, 14, 15}},
  };
  // The third case needs each wait to count from the time the last one was due, not from the frame
  // that resumed it: due at 1.5, 3, 4.5 and 6 frames, the waits end on frames 2, 3, 5 and 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    std::vector<uint64_t> ended;
    auto r = [](double s, bool real, std::vector<uint64_t>& out) -> Routine {
      for (int i = 0; i < 10; ++i) {
        co_await (real ? wait::realSeconds(s) : wait::seconds(s));
        out.push_back(Time::frameCount());
      }
    };
    const uint64_t start = Time::frameCount();
    host.startRoutine(r(c.seconds, c.real, ended));
    // The longest chain takes 660 frames, or 11 s, so every routine finishes within these 12 s,
    // before the list it refers to goes out of scope.
    run(12);
    // The world keeps counting frames from case to case, so the results are made relative to this
    // case's start.
    for (uint64_t& f : ended) f -= start;
    EXPECT_EQ(ended, c.frames);
  }
}

TEST_F(RoutineTest, TimersDueInOneFrameResumeInTheOrderOfTheirTimesAndAStoppedOneNeverDoes) {
  auto r = [](std::vector<std::string>& s, std::string name, double seconds) -> Routine {
    co_await wait::seconds(seconds);
    s.push_back(name);
  };
  host.startRoutine(r(steps, "late", 0.012));
  host.startRoutine(r(steps, "first", 0.004));
  host.startRoutine(r(steps, "second", 0.008));
  // Its time falls between those of "first" and "second", so taking it out must leave the order of
  // the others intact.
  RoutineHandle stopped = host.startRoutine(r(steps, "stopped", 0.005));
  EXPECT_EQ(world->routines().count(), 4u);
  world->routines().stop(stopped);
  EXPECT_FALSE(world->routines().running(stopped));
  EXPECT_EQ(world->routines().count(), 3u);
  frames(1);  // one frame of 1/60 s: every timer is due in it
  EXPECT_EQ(steps, (std::vector<std::string>{"first", "second", "late"}));
  EXPECT_EQ(world->routines().count(), 0u);
}

TEST(AuthoredSeconds, AFloatIsTakenAsTheDecimalItWasWrittenAsAndOtherValuesAreKept) {
  // Widened to double, 1.1f is about 1.10000002, just past 66 frames, and would end a frame late.
  // The comparison is exact because the result must be the double nearest to the written decimal.
  EXPECT_EQ(RoutineScheduler::authoredSeconds(1.1f), 1.1);
  EXPECT_EQ(RoutineScheduler::authoredSeconds(0.95f), 0.95);
  EXPECT_EQ(RoutineScheduler::authoredSeconds(0.5f), 0.5);
  EXPECT_EQ(RoutineScheduler::authoredSeconds(1 / 60.0), 1 / 60.0) << "not a float: kept";
  EXPECT_EQ(RoutineScheduler::authoredSeconds(0), 0);
  EXPECT_TRUE(std::isinf(RoutineScheduler::authoredSeconds(INFINITY)));
  // NaN is unequal even to itself, so it can't be checked by comparison.
  EXPECT_TRUE(std::isnan(RoutineScheduler::authoredSeconds(NAN)));
}

TEST_F(RoutineTest, DeactivatingTheOwnerEndsTheRoutineAndReleasesItsLocals) {
  auto token = std::make_shared<int>(7);
  std::weak_ptr<int> watch = token;
  auto r = [](std::shared_ptr<int> held, std::vector<std::string>& s) -> Routine {
    co_await wait::seconds(1);
    s.push_back("late");
    (void)held;
  };
  // Moving the token in leaves the coroutine's frame as its sole owner, so the weak pointer
  // expires exactly when that frame is destroyed.
  host.startRoutine(r(std::move(token), steps));
  EXPECT_FALSE(watch.expired());
  host.sceneObject().setActive(false);
  EXPECT_TRUE(watch.expired()) << "the routine's frame is released at once";
  // Activating the object again must not bring the routine back, even once its second has passed.
  host.sceneObject().setActive(true);
  run(2);
  EXPECT_TRUE(steps.empty());
}

// Routines follow the active state of the object, not the enabled flag of the behaviour that
// started them.
TEST_F(RoutineTest, DisablingTheBehaviourAloneDoesNotEndItsRoutines) {
  auto r = [](std::vector<std::string>& s) -> Routine {
    co_await wait::seconds(0.1);
    s.push_back("done");
  };
  host.startRoutine(r(steps));
  host.setEnabled(false);
  run(0.5);
  EXPECT_EQ(steps.size(), 1u);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsTheRoutine) {
  auto r = [](std::vector<std::string>& s) -> Routine {
    co_await wait::seconds(0.1);
    s.push_back("late");
  };
  host.startRoutine(r(steps));
  world->destroy(host.sceneObject());
  run(1);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
  auto r = [](Host& h, std::vector<std::string>& s) -> Routine {
    // The routine is executing at this point, so its frame can't be released under it. It runs on
    // to the next co_await and is ended there.
    h.sceneObject().setActive(false);
    s.push_back("went on to the wait");
    co_await wait::frame();
    s.push_back("never");
  };
  host.startRoutine(r(host, steps));
  frames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"went on to the wait"}));
  EXPECT_EQ(world->routines().count(), 0u);
}

class CountDown : public CustomWait {
 public:
  int left;
  int polls = 0;
  explicit CountDown(int n) : left(n) {}
  bool keepWaiting() override {
    ++polls;
    // A count of 3 gives true, true, false, so the third poll ends the wait.
    return --left > 0;
  }
};

TEST_F(RoutineTest, AWaitForAnotherRoutineEndsAfterItAndOneForAnEndedRoutineDoesNotWait) {
  auto twoFrames = [](std::vector<std::string>& s) -> Routine {
    co_await wait::frame();
    co_await wait::frame();
    s.push_back("worker done");
  };
  auto waiter = [](std::vector<std::string>& s, RoutineHandle other, std::string name) -> Routine {
    co_await wait::end(other);
    s.push_back(name);
  };
  RoutineHandle worker = host.startRoutine(twoFrames(steps));
  host.startRoutine(waiter(steps, worker, "waiter"));
  EXPECT_TRUE(steps.empty());
  frames(1);
  EXPECT_TRUE(steps.empty()) << "the worker is still running";
  // The worker ends on the second frame overall. The frame after it leaves room for the waiter, so
  // the test fixes their order but not whether both resume in the same frame.
  frames(2);
  EXPECT_EQ(steps, (std::vector<std::string>{"worker done", "waiter"}));
  steps.clear();
  host.startRoutine(waiter(steps, worker, "after an ended one"));
  // An empty handle counts as a routine that has already ended. No frame is run here, so both
  // waiters must finish inside startRoutine.
  host.startRoutine(waiter(steps, RoutineHandle{}, "after none"));
  EXPECT_EQ(steps, (std::vector<std::string>{"after an ended one", "after none"})) << "both go straight on";
}

TEST_F(RoutineTest, CustomWaitIsPolledOncePerFrame) {
  CountDown wait3(3);
  auto r = [](CountDown& w, std::vector<std::string>& s) -> Routine {
    co_await w;
    s.push_back("after");
  };
  host.startRoutine(r(wait3, steps));
  frames(2);
  // Two polls after two frames show that reaching the co_await does not poll; the first poll comes
  // with the next frame.
  EXPECT_EQ(wait3.polls, 2);
  EXPECT_TRUE(steps.empty());
  frames(1);
  EXPECT_EQ(wait3.polls, 3);
  EXPECT_EQ(steps.size(), 1u);
}

TEST_F(RoutineTest, ExceptionsEndTheRoutineWithALogLine) {
  auto r = []() -> Routine {
    // The wait moves the throw out of startRoutine and into a frame, where the scheduler must
    // catch it for the world to keep running.
    co_await wait::frame();
    throw std::runtime_error("broken step");
  };
  host.startRoutine(r());
  frames(2);
  EXPECT_TRUE(log->contains("broken step"));
  EXPECT_EQ(world->routines().count(), 0u);
}

class Delayed : public Behaviour {
 public:
  int calls = 0;
  void Fire() { ++calls; }
  // The text given here is what invokeLater looks up, so the type has to be registered before a
  // call by name can work.
  static void describe(meta::TypeBuilder<Delayed>& t) { t.method("Fire", &Delayed::Fire); }
};

TEST_F(RoutineTest, InvokeLaterCallsAMethodByNameAfterScaledSeconds) {
  meta::registerType<Delayed>("Tests.Delayed");
  auto& d = world->make("d").add<Delayed>();
  d.invokeLater("Fire", 1.0);
  run(0.9);
  EXPECT_EQ(d.calls, 0);
  run(0.2);
  EXPECT_EQ(d.calls, 1);
  // An unknown name is reported inside the call itself, with no frame run.
  d.invokeLater("Missing", 0);
  EXPECT_TRUE(log->contains("no method 'Missing'"));
}

}  // namespace
