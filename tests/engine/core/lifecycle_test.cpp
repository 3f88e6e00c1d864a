// Lifecycle order of components, including objects made, activated, deactivated and destroyed
// inside steps, and the liveness test after end-of-frame destruction.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/World.h"

using engine::Ref;
using engine::SceneObject;
using tamble::testing::Recorder;
using tamble::testing::WorldTest;

namespace {

// Gives the tests one shared journal of lifecycle steps. Recorders append entries such as "a.wake"
// to it, so comparing the whole vector checks which steps ran, in what order, and that no others
// were recorded.
class LifecycleTest : public WorldTest {
 protected:
  // C++ destroys this class's members before the base class that holds the world, so without this
  // reset the recorders would write their last steps through a dangling pointer.
  ~LifecycleTest() override { world.reset(); }  // the journal must outlive the teardown steps
  // Ticks are recorded only on request, so a test can run frames without tick entries filling its
  // expected list.
  Recorder& recorder(SceneObject& o, const std::string& label, bool ticks = false) {
    return o.add<Recorder>(&journal, label, ticks);
  }
  // Hands over the entries and leaves the journal empty, so each check sees only the steps since
  // the previous call. Calling it without using the result discards setup noise such as wake and
  // enable.
  std::vector<std::string> take() { return std::exchange(journal, {}); }
  std::vector<std::string> journal;
};

TEST_F(LifecycleTest, WakeAndEnableAtOnceThenStartBeforeTheFirstTick) {
  SceneObject& a = world->make("a");
  recorder(a, "a", true);
  EXPECT_EQ(take(), (std::vector<std::string>{"a.wake", "a.enable"}));
  frames(2);
  EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "a.tick", "a.tick"}));
}

TEST_F(LifecycleTest, DeactivationCascadesToChildrenAndReactivationEnablesWithoutWakingAgain) {
  SceneObject& parent = world->make("p");
  SceneObject& child = world->make("c", &parent.transform());
  recorder(parent, "p");
  recorder(child, "c");
  take();
  parent.setActive(false);
  EXPECT_FALSE(child.activeInScene());
  // The object's own flag stays set while its parent is inactive, which is how reactivating the
  // parent can bring the child back without a call on the child.
  EXPECT_TRUE(child.activeFlag());
  EXPECT_EQ(take(), (std::vector<std::string>{"p.disable", "c.disable"}));
  parent.setActive(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"p.enable", "c.enable"}));
}

TEST_F(LifecycleTest, ComponentOnAnInactiveObjectWakesWhenTheObjectFirstBecomesActive) {
  SceneObject& o = world->make("o");
  o.setActive(false);
  recorder(o, "o");
  EXPECT_TRUE(take().empty());
  o.setActive(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"o.wake", "o.enable"}));
}

TEST_F(LifecycleTest, DestructionHappensAtTheEndOfTheFrameAndKillsHandles) {
  SceneObject& o = world->make("o");
  SceneObject& child = world->make("child", &o.transform());
  recorder(o, "o");
  Ref<SceneObject> ref(o), childRef(child);
  frames(1);
  take();
  world->destroy(o);
  EXPECT_TRUE(ref.alive()) << "alive until the end of the frame";
  frames(1);
  EXPECT_FALSE(ref.alive());
  EXPECT_FALSE(childRef.alive());
  EXPECT_FALSE(ref.isNull()) << "a destroyed object is not the same as no object";
  EXPECT_THROW((void)ref->name(), engine::DeadObjectError);
  // The child has no recorder, so only the parent's steps appear here; the child's end is checked
  // through its handle.
  EXPECT_EQ(take(), (std::vector<std::string>{"o.disable", "o.destroy"}));
}

// A behaviour that reshapes the world from inside its own steps.
class Meddler : public engine::Behaviour {
 public:
  // Must be set before the first frame, because the start step passes it on to the new recorder.
  // Start waits for that frame, so setting it just after add is early enough.
  std::vector<std::string>* journal = nullptr;
  int tickCount = 0;

 protected:
  void onStart() override {
    // Made during a start step: starts in the same start step, ticks from this frame on.
    SceneObject& spawned = engine::World::current().make("spawned");
    spawned.add<Recorder>(journal, "spawned");
  }
  void onTick() override {
    // The count rises before the comparison, so the first frame's tick gives 1 and does nothing,
    // and the second frame's gives 2 and asks for destruction.
    if (++tickCount == 2) engine::World::current().destroy(sceneObject());
  }
};

TEST_F(LifecycleTest, ObjectsMadeAndDestroyedInsideSteps) {
  SceneObject& o = world->make("meddler");
  auto& m = o.add<Meddler>();
  m.journal = &journal;
  Ref<SceneObject> ref(o);
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"spawned.wake", "spawned.enable", "spawned.start"}));
  frames(1);
  EXPECT_FALSE(ref.alive()) << "destroyed by its own second tick, at the end of that frame";
}

TEST_F(LifecycleTest, ObjectsPendingDestructionDoNotTick) {
  SceneObject& o = world->make("o");
  // Ticks are recorded here so that a tick after the destroy request would show up as an extra
  // entry in the final list.
  auto& r = recorder(o, "o", true);
  (void)r;
  frames(1);
  take();
  world->destroy(o);  // asked for before the tick step of the same frame
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"o.disable", "o.destroy"}));
}

class Thrower : public engine::Behaviour {
 protected:
  void onTick() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, AFaultyBehaviourIsLoggedWithItsNameAndTheFrameGoesOn) {
  world->make("bad").add<Thrower>();
  SceneObject& good = world->make("good");
  recorder(good, "good", true);
  take();
  frames(2);
  EXPECT_TRUE(log->contains("'bad' failed: boom"));
  // Only tick entries are counted, since the journal also holds the start step; two frames give
  // two ticks despite an exception in each.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "good.tick"), 2);
}

TEST_F(LifecycleTest, DisabledComponentDoesNotTickAndReEnablingResumesWithoutANewStart) {
  SceneObject& o = world->make("o");
  auto& r = recorder(o, "o", true);
  frames(1);
  r.setEnabled(false);
  frames(1);
  r.setEnabled(true);
  frames(1);
  // The frame spent disabled adds nothing between "o.disable" and the second "o.enable", and
  // "o.start" appears just once.
  EXPECT_EQ(take(),
            (std::vector<std::string>{"o.wake", "o.enable", "o.start", "o.tick", "o.disable", "o.enable", "o.tick"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
  SceneObject& hidden = world->make("hidden");
  hidden.setActive(false);
  SceneObject& o = world->make("o");
  recorder(o, "o");
  take();
  o.transform().setParent(&hidden.transform());
  EXPECT_FALSE(o.activeInScene());
  EXPECT_EQ(take(), (std::vector<std::string>{"o.disable"}));
}

TEST_F(LifecycleTest, ReparentingKeepsWorldOrLocalPlacement) {
  SceneObject& parent = world->make("parent");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setLocalScale({2, 2, 2});
  SceneObject& a = world->make("a");
  a.transform().setPosition({12, 4, 0});
  a.transform().setParent(&parent.transform(), true);
  EXPECT_EQ(a.transform().position(), (engine::Vector3{12, 4, 0}));
  // With the world placement kept, the local position is the offset divided by the parent's scale:
  // (12 - 10) / 2 = 1 and 4 / 2 = 2.
  EXPECT_EQ(a.transform().localPosition(), (engine::Vector3{1, 2, 0}));
  SceneObject& b = world->make("b");
  b.transform().setPosition({1, 2, 0});
  b.transform().setParent(&parent.transform(), false);
  EXPECT_EQ(b.transform().localPosition(), (engine::Vector3{1, 2, 0}));
  // With the local placement kept, the parent's transform now applies to it: 10 + 2 * 1 = 12 and 0
  // + 2 * 2 = 4.
  EXPECT_EQ(b.transform().position(), (engine::Vector3{12, 4, 0}));
  EXPECT_EQ(b.transform().worldScale(), (engine::Vector3{2, 2, 2}));
}

TEST_F(LifecycleTest, FindFirstSkipsInactiveObjectsAndDisabledBehaviours) {
  SceneObject& inactive = world->make("inactive");
  inactive.add<Recorder>();
  inactive.setActive(false);
  SceneObject& disabled = world->make("disabled");
  disabled.add<Recorder>().setEnabled(false);
  SceneObject& live = world->make("live");
  auto& r = live.add<Recorder>();
  EXPECT_EQ(world->findFirst<Recorder>(), &r);
}

}  // namespace

namespace {
TEST_F(LifecycleTest, HooksMayAddAndRemoveHooksWhileTheyRun) {
  int added = 0, removedRuns = 0;
  // Zero means the second hook has not been added yet, so the test relies on addHook returning a
  // nonzero id; otherwise the adding branch would run again.
  engine::World::HookId second = 0;
  world->addHook(engine::Stage::FrameStart, [&] {
    if (second == 0) {
      second = world->addHook(engine::Stage::FrameStart, [&] { ++removedRuns; });
      for (int i = 0; i < 64; ++i) world->addHook(engine::Stage::FrameStart, [&] { ++added; });
    } else if (removedRuns > 0) {
      world->removeHook(second);
    }
  });
  frames(3);
  EXPECT_EQ(removedRuns, 1) << "removed by the first hook of the second frame, it runs no more";
  // Hooks added during a stage already run in that same stage, so all 64 count in each of the
  // three frames, the first included.
  EXPECT_EQ(added, 64 * 3);
}
}  // namespace

namespace {
TEST_F(LifecycleTest, AComponentAndItsObjectDestroyedInOneFrameHearTheDestroyStepOnce) {
  SceneObject& o = world->make("o");
  auto& r = recorder(o, "o");
  take();
  // The component is queued before its owner, so two requests reach it in one frame, yet each
  // teardown step must be recorded once.
  world->destroy(r);
  world->destroy(o);
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"o.disable", "o.destroy"}));
}
}  // namespace
