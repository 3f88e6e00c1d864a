// Keys for every screen: Enter and Space press the screen's primary button, Escape goes back, and
// the arrows and Tab walk a focus that is drawn around the focused button (and that Enter presses).
#include <gtest/gtest.h>

#include "engine/scene/BuildList.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/EventSystem.h"
#include "game/MenuKeysTamble.h"
#include "game/PauseMenuTamble.h"
#include "game/ProgressTamble.h"
#include "game/SettingsTamble.h"
#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

// Drives the menus by key alone and reads back which screen, panel or focused button results. A
// test calls press(), which queues a key and runs the frame that handles it, then checks with
// shown() or focusOn(). Objects are looked up by scene name at each use, so no pointer is kept in
// the fixture while screens change. Where a press brings up a new screen or panel, the tests often
// run one more frame before the next key.
class KeysTest : public GameTest {
 protected:
  KeysTest() { engine::SceneLoader::of(*world).buildList().load(); }  // home moves go by the build's scene names
  // Down and up are queued together and handled in one frame, so no key is left held for the next
  // press. Effects that take longer need time of their own, as the run(1.5) after going home
  // gives.
  void press(engine::Key k) {
    world->input().queue(engine::KeyEvent{k, true});
    world->input().queue(engine::KeyEvent{k, false});
    frames(1);
  }
  // Gives the first loaded object of that name, or null. Within this fixture it hides the named()
  // that reads recorded events in the other tests.
  engine::SceneObject* named(std::string_view name) {
    engine::SceneObject* found = nullptr;
    world->forEachLoaded([&](engine::SceneObject& o) {
      // The walk cannot be stopped from the callback, so the check on found keeps a later object
      // of the same name from replacing the first.
      if (!found && o.name() == name) found = &o;
    });
    return found;
  }
  MenuKeysTamble& keys() { return *named("Game")->get<MenuKeysTamble>(); }
  /// The focus frame shows, centred on the button of that name.
  bool focusOn(std::string_view button) {
    engine::SceneObject* frame = keys().focusFrame.get();
    engine::SceneObject* b = named(button);
    // Null pointers are ruled out before anything is read through them. The focused object and the
    // frame's position are both checked, since either could be right while the other lags behind.
    if (!frame || !b || !frame->activeInScene() || keys().focused() != b) return false;
    engine::Vector3 f = frame->transform().position(), p = b->transform().position();
    return std::abs(f.x - p.x) < 1e-4f && std::abs(f.y - p.y) < 1e-4f;
  }
};

TEST_F(KeysTest, EnterAndSpacePressThePrimaryButtonOfEachScreenAndEscapeGoesBack) {
  // One pass completes week 0. Week 1 asks for 60 and gets no taps, so it ends in a loss and leads
  // to the end screen.
  useWeeks({{1, 0.3f, 2.0f}, {60, 0.3f, 1.0f}});
  press(engine::Key::Enter);  // no progress: Continue is hidden and Start takes the key
  EXPECT_TRUE(shown(ui().weekSelectScreen)) << "Start opens the week select";
  frames(1);
  press(engine::Key::Escape);
  EXPECT_TRUE(shown(ui().homeScreen)) << "Escape on the week select goes home";
  ASSERT_TRUE(clickButton(*named("Start Button")));  // Classic's start
  EXPECT_TRUE(shown(ui().tapToPlayPanel));
  press(engine::Key::Space);
  ASSERT_EQ(game().gameState, State::PLAYING);
  ASSERT_TRUE(runUntil([&] { return liveNotes() > 0; }, 1));
  // Tapping every 0.02 s needs no timing, because a tap that finds no note leaves the counters
  // alone. The loop would also end on a loss, which the next assertion catches.
  while (game().gameState == State::PLAYING) {
    run(0.02);
    game().RaycastLeft();
  }
  ASSERT_TRUE(shown(ui().nextWeekPanel));
  frames(1);
  press(engine::Key::Enter);
  EXPECT_TRUE(shown(ui().tapToPlayPanel)) << "Enter pressed Next week";
  press(engine::Key::Enter);
  ASSERT_EQ(game().week, 1);
  ASSERT_TRUE(runUntil([&] { return shown(ui().endGameScreen); }, 60));
  frames(1);
  press(engine::Key::Escape);
  run(1.5);
  EXPECT_TRUE(shown(ui().homeScreen)) << "Escape on the end screen goes home";

  // The first Enter of this test opened the week select; now that week 1 has been reached,
  // Continue takes the key and leads straight to tap to play.
  press(engine::Key::Enter);
  ASSERT_TRUE(shown(ui().tapToPlayPanel));
  press(engine::Key::Escape);
  run(1.5);
  EXPECT_TRUE(shown(ui().homeScreen)) << "Escape on tap to play goes home";
  EXPECT_EQ(game().gameState, State::START) << "and no week began";
}

TEST_F(KeysTest, TheArrowsAndTabWalkAVisibleFocusThatEnterPresses) {
  ProgressTamble::instance().furthestWeek = 1;
  // The progress was written directly, so the home screen has to be refreshed before Continue can
  // take part in the walk.
  ui().ShowProgress();
  frames(1);
  EXPECT_FALSE(keys().focusFrame->activeInScene()) << "no focus is drawn until a walking key is pressed";
  press(engine::Key::Down);
  EXPECT_TRUE(focusOn("Continue Button")) << "the first key shows where the focus is";
  // The first key only revealed the focus; from here each key moves it one step through Continue,
  // Season, Start and Settings.
  press(engine::Key::Down);
  EXPECT_TRUE(focusOn("Season Button"));
  press(engine::Key::Tab);
  EXPECT_TRUE(focusOn("Start Button")) << "Classic's start";
  press(engine::Key::Tab);
  EXPECT_TRUE(focusOn("Settings Button"));
  press(engine::Key::Tab);
  EXPECT_TRUE(focusOn("Continue Button")) << "the walk wraps";
  press(engine::Key::Up);
  EXPECT_TRUE(focusOn("Settings Button"));
  press(engine::Key::Enter);
  engine::SceneObject* settings = named("Settings Panel");
  // Ends the test if the panel is missing, since the pointer is used again below.
  ASSERT_TRUE(settings && settings->activeInScene()) << "Enter pressed the focused button";
  frames(1);
  EXPECT_TRUE(focusOn("Close Button")) << "a panel that comes up starts on its primary button";
  press(engine::Key::Up);
  EXPECT_TRUE(focusOn("Calibrate Button"));
  press(engine::Key::Up);
  EXPECT_TRUE(focusOn("Offset Up Button"));
  // Two steps, with one stop in between that is not checked.
  press(engine::Key::Up);
  press(engine::Key::Up);
  EXPECT_TRUE(focusOn("Vibration Toggle"));
  press(engine::Key::Space);
  EXPECT_FALSE(SettingsTamble::instance().vibration) << "Space pressed the focused switch";
  press(engine::Key::Escape);
  EXPECT_FALSE(settings->activeInScene()) << "Escape closes the panel";

  // A tap hides the focus again; Enter then presses the primary button, Continue.
  press(engine::Key::Down);
  world->input().queue(engine::PointerEvent{engine::PointerEvent::Kind::Press, {1, 1}, 0});
  world->input().queue(engine::PointerEvent{engine::PointerEvent::Kind::Release, {1, 1}, 0});
  frames(1);
  EXPECT_FALSE(keys().focusFrame->activeInScene());
  // Two weeks are enough for the furthest week, index 1, to exist in the table when Continue goes
  // to it.
  useWeeks({{5, 1.0f, 4.0f}, {5, 1.0f, 4.0f}});
  press(engine::Key::Enter);
  EXPECT_EQ(game().week, 1) << "Continue";

  // During play the arrows play the lanes and never walk; Escape pauses.
  press(engine::Key::Enter);
  ASSERT_EQ(game().gameState, State::PLAYING);
  press(engine::Key::Down);
  EXPECT_FALSE(keys().focusFrame->activeInScene());
  press(engine::Key::Escape);
  EXPECT_TRUE(PauseMenuTamble::Instance->isOpen());
}

}  // namespace
