// The player's progress across launches: the furthest week and the bests are on disk the moment a
// week completes or a game is lost (a killed app keeps them), Continue picks up from there while
// Start still plays week 0, and an unreadable record starts over without losing the bad copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/ui/EventSystem.h"
#include "game/HudTamble.h"
#include "game/ProgressTamble.h"
#include "game/ResultsTamble.h"
#include "game/SettingsPanelTamble.h"
#include "game/SettingsTamble.h"
#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

class ProgressTest : public GameTest {
 protected:
  std::filesystem::path progressFile() const { return dataDir.path() / "(ProgressTamble).ea"; }
  std::string onDisk() const {
    std::ifstream in(progressFile());
    return {std::istreambuf_iterator<char>(in), {}};
  }
  /// Plays week `w` to its end: three Left notes passed, or four missed.
  void playWeek(bool complete) {
    ui().OnClick_TapToPlay();
    if (complete) {
      for (int i = 0; i < 3 && game().gameState == State::PLAYING; ++i) {
        ASSERT_TRUE(runUntil([&] { return liveNotes() > 0 && noteAtCheck(); }, 10));
        game().RaycastLeft();
      }
    } else {
      ASSERT_TRUE(runUntil([&] { return game().gameState == State::GAMEOVER; }, 60));
    }
  }
  bool noteAtCheck() {
    for (engine::Transform* c : game().noteParent->children())
      if (std::abs(c->position().y - game().checkLeft->transform().position().y) < 0.3f) return true;
    return false;
  }
};

TEST_F(ProgressTest, AWeekCompletedIsOnDiskAtOnceAndContinueBeginsTheFurthestWeekAfterARelaunch) {
  EXPECT_FALSE(shown(ui().continueButton)) << "a first launch has nothing to continue";
  useWeeks({{3, 0.5f, 3.0f}, {3, 0.5f, 3.0f}, {3, 0.5f, 3.0f}});
  ui().OnClick_Start();
  playWeek(true);
  ASSERT_EQ(game().gameState, State::PAUSE);
  // No quit, no pause: what a killed process leaves behind.
  const std::string saved = onDisk();
  EXPECT_NE(saved.find("\"furthestWeek\":1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"plays\":1"), std::string::npos) << saved;

  relaunch();
  frames(1);
  ASSERT_TRUE(shown(ui().continueButton));
  EXPECT_EQ(ui().continueLabel->text, "Continue: Week 2") << "weeks count from 1 for the player";
  useWeeks({{3, 0.5f, 3.0f}, {3, 0.5f, 3.0f}, {3, 0.5f, 3.0f}});
  ASSERT_TRUE(clickButton(*ui().continueButton));
  EXPECT_EQ(ui().nextPlayText->text, "Week 2 is next");
  EXPECT_EQ(ui().weekText->text, "Week 2") << "the week label agrees with the panel";
  ui().OnClick_TapToPlay();
  EXPECT_EQ(ui().weekText->text, "Week 2");
  ASSERT_EQ(named("week_begun").back()["week"], 1);
}

TEST_F(ProgressTest, StartStillPlaysWeekZeroAndALossKeepsTheFurthestWeek) {
  useWeeks({{3, 0.5f, 3.0f}, {50, 0.3f, 1.0f}});
  ui().OnClick_Start();
  playWeek(true);
  ui().OnClick_NextWeek();
  playWeek(false);  // week 1 lost: notes rise past untouched
  EXPECT_NE(onDisk().find("\"furthestWeek\":1"), std::string::npos) << "a loss is saved and takes nothing back";
  const ProgressTamble& p = ProgressTamble::instance();
  EXPECT_EQ(p.best(0).plays, 1);
  EXPECT_EQ(p.best(1).plays, 1);

  relaunch();
  frames(1);
  useWeeks({{3, 0.5f, 3.0f}, {50, 0.3f, 1.0f}});
  ASSERT_TRUE(engine::ui::EventSystem::current().clickNamed("Start Button"));
  ui().OnClick_TapToPlay();
  EXPECT_EQ(named("week_begun").back()["week"], 0) << "Start keeps its meaning";
}

TEST_F(ProgressTest, AnUnreadableRecordStartsFromDefaultsWithOneErrorAndKeepsTheCopyAside) {
  world.reset();
  Ovaro::SerializableBase::resetInstancesForTests();
  {
    std::ofstream out(progressFile());
    out << "{\"furthestWeek\": 3, garbage";
  }
  relaunch();
  frames(1);
  EXPECT_FALSE(shown(ui().continueButton));
  EXPECT_EQ(ProgressTamble::instance().furthestWeek, 0);
  EXPECT_EQ(log->count(engine::LogLevel::Error), 1u);
  std::ifstream kept(progressFile().string() + ".corrupt");
  std::string bytes{std::istreambuf_iterator<char>(kept), {}};
  EXPECT_EQ(bytes, "{\"furthestWeek\": 3, garbage");
}

TEST_F(ProgressTest, BestsKeepTheHighestOfEachFigureAndMarkOnlyARealImprovement) {
  ProgressTamble& p = ProgressTamble::instance();
  struct Case {
    int score, combo;
    float accuracy;
    bool newBest;
  } cases[] = {
      {0, 0, 0.0f, false}, {500, 4, 0.8f, false}, {400, 9, 0.95f, false}, {500, 1, 0.1f, false}, {501, 2, 0.5f, true}};
  // The first score beats no earlier one: no record broken.
  for (const Case& c : cases) {
    WeekResultTamble r;
    r.week = 2;
    r.score = c.score;
    r.bestCombo = c.combo;
    r.accuracy = c.accuracy;
    EXPECT_EQ(p.ended(r, 0), c.newBest) << c.score;
  }
  EXPECT_EQ(p.best(2).bestScore, 501);
  EXPECT_EQ(p.best(2).bestCombo, 9);
  EXPECT_FLOAT_EQ(p.best(2).bestAccuracy, 0.95f);
  EXPECT_EQ(p.furthestWeek, 0) << "lost weeks unlock nothing";
  EXPECT_EQ(p.best(7).plays, 0) << "a week never played reads as zeros";
}

TEST_F(ProgressTest, TheResultsShowTheWeeksFiguresAndMarkOnlyANewBest) {
  useWeeks({{3, 0.5f, 3.0f}, {50, 0.3f, 1.0f}});
  // Week 1 with a miss that breaks the combo: its first score is the best, but breaks no record.
  auto playWeekOne = [&](bool withMiss) {
    game().week = 0;
    ui().OnClick_TapToPlay();
    for (int i = 0; i < 3 && game().gameState == State::PLAYING; ++i) {
      if (withMiss && i == 1) {
        ASSERT_TRUE(runUntil([&] { return game().score.misses == 1; }, 10));
      }
      ASSERT_TRUE(runUntil([&] { return noteAtCheck(); }, 10));
      game().RaycastLeft();
    }
    ASSERT_EQ(game().gameState, State::PAUSE);
  };
  ui().OnClick_Start();
  playWeekOne(true);
  const ScoreTamble& s = game().score;
  ResultsTamble& panel = *ui().nextWeekResults;
  EXPECT_EQ(panel.scoreText->text, "Score " + std::to_string(s.score));
  EXPECT_EQ(panel.gradesText->text, "Perfect " + std::to_string(s.passes[0]) + "   Good " +
                                        std::to_string(s.passes[1]) + "   Miss " + std::to_string(s.misses));
  EXPECT_NE(panel.comboText->text.find("Best combo " + std::to_string(s.bestCombo)), std::string::npos);
  const int first = s.score;
  EXPECT_EQ(panel.bestText->text, "Best for Week 1: " + std::to_string(first));

  // Again without the miss: a higher score, a new best.
  ui().OnClick_NextWeek();
  playWeekOne(false);
  ASSERT_GT(game().score.score, first);
  EXPECT_EQ(panel.bestText->text, "New best for Week 1!");

  // A loss that beats the best is no headline: the best line says the figure.
  ResultsTamble& end = *ui().endResults;
  WeekResultTamble lost;
  lost.week = 2;
  lost.score = 900;
  end.Show(lost, true, WeekBestTamble{900, 0.3f, 5, 2});
  EXPECT_EQ(end.bestText->text, "Best for Week 3: 900");

  // The end screen shows the lost week's figures and offers a way home.
  ui().OnClick_NextWeek();
  playWeek(false);
  ASSERT_TRUE(runUntil([&] { return shown(ui().endGameScreen); }, 5));
  EXPECT_EQ(ui().endResults->gradesText->text.substr(0, 8), "Perfect ");
  EXPECT_NE(ui().endResults->gradesText->text.find("Miss 4"), std::string::npos);
  EXPECT_EQ(ui().endResults->bestText->text, "Best for Week 2: 0") << "a week that scored nothing sets no best";
  bool home = false;
  for (engine::Transform* c : ui().endGameScreen->transform().children())
    home = home || (c->sceneObject().name() == "Home Button" && c->sceneObject().activeInScene());
  EXPECT_TRUE(home);

  // A run that scored, then lost: tap to play after the restart shows the new run's figures.
  ui().OnClick_Restart();
  ui().OnClick_TapToPlay();
  ASSERT_TRUE(runUntil([&] { return noteAtCheck(); }, 10));
  game().RaycastLeft();
  ASSERT_GT(game().score.score, 0);
  ASSERT_TRUE(runUntil([&] { return shown(ui().endGameScreen); }, 60));
  ui().OnClick_Restart();
  frames(1);
  engine::ui::Text* hudScore = nullptr;
  world->forEachLoaded([&](engine::SceneObject& o) {
    if (auto* h = o.get<HudTamble>()) hudScore = h->scoreText.get();
  });
  ASSERT_NE(hudScore, nullptr);
  EXPECT_EQ(hudScore->text, "Score 0");
  EXPECT_EQ(ui().notePass->value(), 0);
}

TEST_F(ProgressTest, TheSettingsPanelShowsAndMovesTheAudioOffsetWithinItsBoundsAndSavesIt) {
  ASSERT_TRUE(engine::ui::EventSystem::current().clickNamed("Settings Button"));
  frames(1);
  auto* panel = world->findFirst<SettingsPanelTamble>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->offsetText->text, "Audio offset: 0 ms");
  for (int i = 0; i < 45; ++i) ASSERT_TRUE(engine::ui::EventSystem::current().clickNamed("Offset Up Button"));
  EXPECT_EQ(panel->offsetText->text, "Audio offset: " + std::to_string(SettingsTamble::kMaxAudioOffsetMs) + " ms");
  ASSERT_TRUE(engine::ui::EventSystem::current().clickNamed("Offset Down Button"));
  relaunch();  // no quit: the change was saved when it was made
  EXPECT_EQ(SettingsTamble::instance().audioOffsetMs, SettingsTamble::kMaxAudioOffsetMs - 10);
}

TEST_F(ProgressTest, VibrationOffIsKeptAndNoRequestReachesThePlatform) {
  SettingsTamble::instance().vibration = false;
  SettingsTamble::Save();
  relaunch();
  frames(1);
  useWeeks({{3, 0.5f, 3.0f}});
  ui().OnClick_Start();
  playWeek(true);
  EXPECT_EQ(count("pass"), 3u);
  EXPECT_EQ(count("vibrate"), 0u) << "the switch is read from the saved settings";
}

}  // namespace
