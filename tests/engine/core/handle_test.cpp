// Handles at the engine's own layer: a handle names one object for good, even when its slot is
// reused by a later object.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/World.h"

namespace {

using tamble::testing::WorldTest;

class HandleTest : public WorldTest {};

TEST_F(HandleTest, AHandleToADestroyedObjectStaysDeadWhenItsSlotIsReused) {
  engine::SceneObject& first = world->make("first");
  engine::Ref<engine::SceneObject> old(first);
  const engine::ObjectId oldId = first.id();
  world->destroy(first);
  EXPECT_TRUE(old.alive()) << "pending destruction until the end of the frame";
  frames(1);
  ASSERT_FALSE(old.alive());

  // Make objects until one takes the freed slot: same index, a later generation.
  engine::SceneObject* reuser = nullptr;
  for (int i = 0; i < 64 && !reuser; ++i) {
    engine::SceneObject& o = world->make("later");
    if (o.id().index == oldId.index) reuser = &o;
  }
  ASSERT_NE(reuser, nullptr) << "the freed slot was never reused";
  EXPECT_NE(reuser->id().generation, oldId.generation);
  EXPECT_FALSE(old.alive());
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_FALSE(old == engine::Ref<engine::SceneObject>(*reuser));
  EXPECT_EQ(engine::Ref<engine::SceneObject>(*reuser).get(), reuser);
}

}  // namespace
