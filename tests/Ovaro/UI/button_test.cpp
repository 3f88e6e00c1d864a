// The press-aware button, driven through the UI event system: the order of its events over a
// press, hold and release, a press that slides off, a non-interactable button, and resetting the
// clicked flag from a listener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ovaro/UI/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/support/World.h"

using namespace engine;
using tamble::testing::WorldTest;

namespace {

class ButtonTest : public WorldTest {
 protected:
  ButtonTest() {
    Screen::setSize(1080, 1920);
    SceneObject& cam = world->make("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    cam.add<Camera>().orthographicSize = 10;
    SceneObject& canvas = world->make("Canvas");
    canvas.add<ui::Canvas>();
    SceneObject& o = world->make("Hold", &canvas.transform());
    // The image gives the button its area: {0, 0} lands on it and {8, 8} is well outside.
    o.add<ui::Image>().size = {2, 1};
    button = &o.add<Ovaro::UI::Button>();
    button->onPointerDown.addListener([this] { journal.push_back("down"); });
    button->onPointerHover.addListener([this] { journal.push_back("hover"); });
    button->onPointerUp.addListener([this] { journal.push_back("up"); });
    button->onClick.addListener([this] { journal.push_back("click"); });
  }

  // Takes a position in world units and converts it through the main camera. The event is only
  // queued and has no effect until the next frames() call reaches the input step.
  void pointer(PointerEvent::Kind kind, Vector2 at) {
    Vector3 s = Camera::main()->worldToScreen({at.x, at.y, 0});
    world->input().queue(PointerEvent{kind, {s.x, s.y}, 0});
  }
  // Joins the events with spaces and empties the journal, so each check sees only what happened
  // since the previous take().
  std::string take() {
    std::string out;
    for (const auto& j : journal) out += (out.empty() ? "" : " ") + j;
    journal.clear();
    return out;
  }

  Ovaro::UI::Button* button = nullptr;
  std::vector<std::string> journal;
};

TEST_F(ButtonTest, PressHoldAndReleaseGiveDownThenHoverThenUpOnEveryLaterTick) {
  frames(2);
  EXPECT_EQ(take(), "") << "nothing before the first click";
  pointer(PointerEvent::Kind::Press, {0, 0});
  frames(1);
  EXPECT_TRUE(button->isPointerDown);
  EXPECT_EQ(take(), "down hover") << "the press comes at the input step, before that frame's tick";
  frames(2);
  EXPECT_EQ(take(), "hover hover");
  pointer(PointerEvent::Kind::Release, {0, 0});
  frames(1);
  EXPECT_FALSE(button->isPointerDown);
  EXPECT_TRUE(button->isClicked);
  // The click comes from the release at the input step and the up from the tick of the same frame.
  // isClicked stays set until someone clears it, so every later tick reports up again.
  EXPECT_EQ(take(), "click up");
  frames(3);
  EXPECT_EQ(take(), "up up up");

  // Pressing again: hover replaces up while held.
  pointer(PointerEvent::Kind::Press, {0, 0});
  frames(2);
  EXPECT_EQ(take(), "down hover hover");
}

TEST_F(ButtonTest, APressThatSlidesOffGivesNoClickAndNoUp) {
  pointer(PointerEvent::Kind::Press, {0, 0});
  frames(1);
  pointer(PointerEvent::Kind::Release, {8, 8});
  // The release outside the button ends the hold without setting isClicked, so the remaining ticks
  // have neither hover nor up to report.
  frames(3);
  EXPECT_EQ(take(), "down hover");
  EXPECT_FALSE(button->isPointerDown);
  EXPECT_FALSE(button->isClicked);
}

TEST_F(ButtonTest, ANonInteractableButtonStillReportsPressAndHoldButNotTheClick) {
  button->setInteractable(false);
  pointer(PointerEvent::Kind::Press, {0, 0});
  frames(2);
  EXPECT_FALSE(button->isPressed()) << "the base handling obeys the interactable state";
  pointer(PointerEvent::Kind::Release, {0, 0});
  frames(1);
  // The up still comes although onClick never fired, because it follows the button's own flag and
  // not the base click.
  EXPECT_EQ(take(), "down hover hover up");
  EXPECT_TRUE(button->isClicked) << "the flags ignore the interactable state";
}

TEST_F(ButtonTest, AListenerThatClearsTheClickedFlagGetsOneUpPerClick) {
  button->onPointerUp.addListener([this] { button->isClicked = false; });
  for (int click = 0; click < 2; ++click) {
    // Press and release are queued together and handled in one input step, so no tick finds the
    // button held and no hover is logged. The first of the four ticks reports up, the listener
    // clears the flag, and the other three stay silent.
    pointer(PointerEvent::Kind::Press, {0, 0});
    pointer(PointerEvent::Kind::Release, {0, 0});
    frames(4);
  }
  EXPECT_EQ(take(), "down click up down click up");
}

}  // namespace
