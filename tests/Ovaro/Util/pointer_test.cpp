#include <gtest/gtest.h>

#include "Ovaro/Util/Bool.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/support/World.h"

namespace Ovaro {
namespace {

// A 1080 x 1920 screen without a camera shows 5 world units above and below the origin, so the screen
// centre (540, 960) is the world origin and 192 pixels are one world unit.
class PointerOverUI : public tamble::testing::WorldTest {
 protected:
  PointerOverUI() {
    engine::Screen::setSize(1080, 1920);
    engine::SceneObject& canvas = world->make("Canvas");
    canvas.add<engine::ui::Canvas>();
    engine::SceneObject& panel = world->make("Panel", &canvas.transform());
    image = &panel.add<engine::ui::Image>();
    image->size = {1, 1};  // the world square from -0.5 to 0.5 around the origin
    events = &engine::ui::EventSystem::current();
  }
  engine::ui::Image* image = nullptr;
  engine::ui::EventSystem* events = nullptr;
};

TEST_F(PointerOverUI, TellsWhetherAnElementLiesUnderTheGivenPosition) {
  EXPECT_TRUE(Bool::IsPointerOverUIObject(*events, {540, 960}));
  EXPECT_TRUE(Bool::IsPointerOverUIObject(*events, {540 + 90, 960 - 90}));
  EXPECT_FALSE(Bool::IsPointerOverUIObject(*events, {540, 960 + 200}));
  EXPECT_FALSE(Bool::IsPointerOverUIObject(*events, {540 + 200, 960}));
}

TEST_F(PointerOverUI, UsesBothCoordinatesOfThePositionNotThePointersCurrentX) {
  // The pointer rests far to the left, outside the panel; the question is about the centre.
  world->input().queue({engine::PointerEvent::Kind::Move, {10, 960}, 0});
  frames(1);
  ASSERT_EQ(world->input().pointerPosition().x, 10);
  EXPECT_TRUE(Bool::IsPointerOverUIObject(*events, {540, 960}));
  EXPECT_FALSE(Bool::IsPointerOverUIObject(*events, {10, 960}));
}

TEST_F(PointerOverUI, ElementsOutOfTheRayCastAreNotHit) {
  image->raycastTarget = false;
  EXPECT_FALSE(Bool::IsPointerOverUIObject(*events, {540, 960}));
  image->raycastTarget = true;
  image->sceneObject().setActive(false);
  EXPECT_FALSE(Bool::IsPointerOverUIObject(*events, {540, 960}));
}

}  // namespace
}  // namespace Ovaro
