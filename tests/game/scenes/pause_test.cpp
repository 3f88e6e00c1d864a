// The pause menu: what opens it (the back key, the pause button, the loss of focus), the game standing
// still under it and under its 3-2-1 countdown, the way it composes with a rewarded video's writes
// of the time scale in both orders, and its restart and home buttons.
#include <gtest/gtest.h>

#include "engine/scene/BuildList.h"
#include "engine/scene/SceneLoader.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/PauseMenuTamble.h"
#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

class PauseTest : public GameTest {
 protected:
  PauseTest() {
    useWeeks({{50, 0.5f, 3.0f}});
    ui().OnClick_Start();
    ui().OnClick_TapToPlay();
    run(1.0);  // notes in flight
  }
  PauseMenuTamble& menu() { return *PauseMenuTamble::Instance; }
  void press(engine::Key k) {
    world->input().queue(engine::KeyEvent{k, true});
    world->input().queue(engine::KeyEvent{k, false});
    frames(1);
  }
  /// The height of the oldest live note.
  float firstNoteY() {
    for (engine::Transform* c : game().noteParent->children())
      if (!c->sceneObject().destroyPending()) return c->position().y;
    return -1000;
  }
  // A rewarded video writes the scale: 0 when it pays out, 1 when it closes.
  static void adPays() { engine::Time::setTimeScale(0); }
  static void adCloses() { engine::Time::setTimeScale(1); }
  bool gameMoves() {
    const float y = firstNoteY();
    const size_t spawns = count("spawn");
    run(0.6);
    return firstNoteY() != y || count("spawn") != spawns;
  }
};

TEST_F(PauseTest, EscapeOpensTheMenuAndResumeCountsDownWithTheGameStoppedThenPlayGoesOn) {
  ASSERT_TRUE(shown(menu().pauseButton)) << "the small pause button shows during play";
  press(engine::Key::Escape);
  ASSERT_TRUE(menu().isOpen());
  EXPECT_TRUE(shown(menu().menuPanel));
  EXPECT_FALSE(shown(menu().pauseButton));
  ASSERT_EQ(count("pause_menu"), 1u);
  EXPECT_EQ(named("pause_menu")[0]["reason"], "key");
  EXPECT_EQ(named("pause_menu")[0]["opened"], true);

  const float y = firstNoteY();
  const size_t spawns = count("spawn");
  run(5);
  press(engine::Key::D);
  EXPECT_EQ(firstNoteY(), y) << "notes never move under the menu";
  EXPECT_EQ(count("spawn"), spawns);
  EXPECT_EQ(count("pass"), 0u) << "a lane key under the menu plays nothing";

  press(engine::Key::Enter);  // Resume is the menu's primary button
  EXPECT_FALSE(shown(menu().menuPanel));
  EXPECT_TRUE(shown(menu().countdownPanel));
  EXPECT_EQ(menu().countdownText->text, "3");
  run(1.0);
  EXPECT_EQ(menu().countdownText->text, "2");
  run(1.0);
  EXPECT_EQ(menu().countdownText->text, "1");
  EXPECT_EQ(firstNoteY(), y) << "nor under the countdown";
  EXPECT_EQ(count("resumed"), 0u);
  run(1.05);
  EXPECT_FALSE(menu().isOpen());
  EXPECT_FALSE(shown(menu().countdownPanel));
  EXPECT_TRUE(shown(menu().pauseButton));
  std::vector<int> numbers;
  for (const auto& e : named("countdown")) numbers.push_back(e["n"]);
  EXPECT_EQ(numbers, (std::vector<int>{3, 2, 1}));
  ASSERT_EQ(count("resumed"), 1u);
  EXPECT_TRUE(gameMoves());
}

TEST_F(PauseTest, TheLossOfFocusOpensTheSameMenuWhichStaysWhenTheFocusComesBack) {
  world->sendPause(true);
  ASSERT_TRUE(menu().isOpen());
  EXPECT_EQ(named("pause_menu").back()["reason"], "focus");
  world->sendPause(false);
  EXPECT_FALSE(gameMoves()) << "the game waits for the player, not for the focus";
  // A focus lost during the countdown goes back to the menu.
  menu().OnClick_Resume();
  run(1.2);
  world->sendPause(true);
  world->sendPause(false);
  EXPECT_TRUE(shown(menu().menuPanel));
  run(3);
  EXPECT_EQ(count("resumed"), 0u);
  EXPECT_FALSE(gameMoves());
}

TEST_F(PauseTest, ThePauseAndARewardedVideoEndOnlyThemselvesInBothOrders) {
  struct Case {
    const char* name;
    bool adFirst;        // the video pays out before the menu opens
    bool adClosesFirst;  // the video closes before the countdown is over
  } cases[] = {{"pause, video pays, video closes, resume", false, true},
               {"pause, video pays, resume, video closes", false, false},
               {"video pays, pause, video closes, resume", true, true},
               {"video pays, pause, resume, video closes", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.adFirst) adPays();
    menu().Open("button");
    if (!c.adFirst) adPays();
    if (c.adClosesFirst) {
      adCloses();
      EXPECT_FALSE(gameMoves()) << "a closed video does not end the pause";
      EXPECT_TRUE(menu().isOpen());
    }
    menu().OnClick_Resume();
    run(3.1);
    ASSERT_FALSE(menu().isOpen());
    if (!c.adClosesFirst) {
      EXPECT_FALSE(gameMoves()) << "an ended pause does not end the video";
      EXPECT_EQ(engine::Time::timeScale(), 0.0f);
      adCloses();
    }
    EXPECT_TRUE(gameMoves());
  }
}

TEST_F(PauseTest, RestartOffersTheSameWeekWithOneSpawnerAndHomeLeavesNothingStopped) {
  game().week = 0;
  menu().OnClick_Pause();
  EXPECT_EQ(named("pause_menu").back()["reason"], "button");
  menu().OnClick_Restart();
  EXPECT_FALSE(menu().isOpen());
  EXPECT_EQ(liveNotes(), 0u);
  ASSERT_TRUE(shown(ui().tapToPlayPanel));
  EXPECT_EQ(ui().nextPlayText->text, "Week 1 is next");
  EXPECT_FALSE(shown(menu().pauseButton)) << "no week runs behind the tap-to-play panel";
  ui().OnClick_TapToPlay();
  const size_t before = count("spawn");
  run(2.01);
  EXPECT_EQ(count("spawn") - before, 4u) << "one spawner: one note each 0.5 s after the first";

  engine::SceneLoader::of(*world).buildList().load();  // the home move goes by the build's scene names
  menu().Open("key");
  frames(1);  // its buttons start
  ASSERT_TRUE(engine::ui::EventSystem::current().clickNamed("Home Button"));
  frames(1);
  EXPECT_FALSE(engine::Time::paused()) << "the next scene does not start stopped";
  run(1.5);
  EXPECT_TRUE(shown(ui().homeScreen)) << "home, in a fresh home scene";
  EXPECT_EQ(game().gameState, State::START);
}

}  // namespace
