// The world's frame and services: the stages in their order around the frame's destruction (scene
// loading replaces the scenes in the scene-change stage), services made once on first use, and a
// world's end heard by its services while its objects still exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/World.h"

using engine::Ref;
using engine::SceneObject;
using engine::Stage;
using engine::World;
using tamble::testing::Recorder;
using tamble::testing::WorldTest;

namespace {

class WorldFrameTest : public WorldTest {
 protected:
  ~WorldFrameTest() override { world.reset(); }  // the journal must outlive the teardown steps
  void hookAll() {
    for (auto [stage, name] : {std::pair{Stage::FrameStart, "frame start"},
                               {Stage::Input, "input"},
                               {Stage::AfterTicks, "after ticks"},
                               {Stage::EndOfFrame, "end of frame"},
                               {Stage::SceneChange, "scene change"},
                               {Stage::Render, "render"}})
      world->addHook(stage, [this, name = std::string(name)] { journal.push_back(name); });
  }
  std::vector<std::string> journal;
};

TEST_F(WorldFrameTest, StagesRunInOrderWithTheFramesDestructionBeforeTheSceneChange) {
  SceneObject& doomed = world->make("doomed");
  doomed.add<Recorder>(&journal, "doomed");
  hookAll();
  world->addHook(Stage::AfterTicks, [&] { world->destroy(doomed); });
  journal.clear();
  frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"frame start", "input", "doomed.start", "after ticks", "end of frame",
                                               "doomed.disable", "doomed.destroy", "scene change", "render"}));
}

struct Counted final : engine::Service {
  explicit Counted(World& w) : world(w) {
    ++made;
    held = Ref<SceneObject>(&w.make("held"));
  }
  void worldEnding() override { heldAtEnd = held.alive(); }
  World& world;
  Ref<SceneObject> held;
  static inline int made = 0;
  static inline bool heldAtEnd = false;
};

TEST_F(WorldFrameTest, AServiceIsMadeOnceOnFirstUseAndHearsTheEndWhileObjectsStillExist) {
  Counted::made = 0;
  Counted::heldAtEnd = false;
  EXPECT_EQ(world->findService<Counted>(), nullptr);
  Counted& first = world->service<Counted>();
  EXPECT_EQ(&world->service<Counted>(), &first);
  EXPECT_EQ(Counted::made, 1);
  world.reset();
  EXPECT_TRUE(Counted::heldAtEnd);
}

}  // namespace
