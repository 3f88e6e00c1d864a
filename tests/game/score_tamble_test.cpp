// The week's score: points by grade with the combo bonus, combo and best combo, accuracy, and how the
// controller keeps it through a week and writes it to the transcript.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "game/ScoreTamble.h"
#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

// The bonus is 10 points for each pass already in the combo and stops at 200. Grade 1 starts from
// 300 and grade 2 from 100, so grade 2 after 5 gives 100 + 50 = 150, and grade 1 gives 490 after
// 19 and 500 from 20 on.
TEST(ScoreTamble, PointsByGradeGrowWithTheComboUpToTheCap) {
  struct Case {
    // comboBefore is the combo before this pass is counted, so the first pass of a run earns no
    // bonus.
    int grade, comboBefore, points;
  } cases[] = {
      {1, 0, 300}, {2, 0, 100}, {1, 1, 310}, {2, 5, 150}, {1, 19, 490}, {1, 20, 500}, {1, 500, 500}, {2, 40, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.grade) + " after " + std::to_string(c.comboBefore));
    EXPECT_EQ(ScoreTamble::points(c.grade, c.comboBefore), c.points);
  }
  // Grades other than 1 and 2 throw instead of scoring zero; the values tried lie on both sides of
  // the range.
  for (int bad : {0, 3, -1}) EXPECT_THROW((void)ScoreTamble::points(bad, 0), std::invalid_argument) << bad;
}

// Accuracy weighs a grade 1 pass as 1, a grade 2 pass as 1/3 and a miss as 0, over everything
// judged. Here that is (3 + 1/3) / 5. The combo bonus does not enter into it.
TEST(ScoreTamble, AMissEndsTheComboButNotTheBestOneAndWeighsOnTheAccuracy) {
  ScoreTamble s;
  EXPECT_EQ(s.accuracyPercent(), 100) << "nothing judged yet";
  // 1, 1, 2, miss, 1
  EXPECT_EQ(s.pass(1), 300);
  EXPECT_EQ(s.pass(1), 310);
  // Two passes came before, so this is 100 + 20; a grade 2 pass carries the combo on just as a
  // grade 1 does.
  EXPECT_EQ(s.pass(2), 120);
  EXPECT_EQ(s.combo, 3);
  s.miss();
  EXPECT_EQ(s.combo, 0);
  EXPECT_EQ(s.pass(1), 300) << "the bonus starts again after a miss";
  EXPECT_EQ(s.score, 1030);
  EXPECT_EQ(s.combo, 1);
  EXPECT_EQ(s.bestCombo, 3);
  // Passes are counted by grade, with grade 1 at index 0.
  EXPECT_EQ(s.passes, (std::array<int, 2>{3, 1}));
  EXPECT_EQ(s.misses, 1);
  EXPECT_EQ(s.judged(), 5);
  EXPECT_NEAR(s.accuracy(), (3 + 1 / 3.0) / 5, 1e-12);
  // The percentage is compared exactly because it comes already rounded to two decimals: 66.666...
  // becomes 66.67.
  EXPECT_EQ(s.accuracyPercent(), 66.67);
  s.miss();
  s.miss();
  EXPECT_EQ(s.score, 1030) << "a miss costs no points";
  // Unlike a miss, a reset also clears the best combo.
  s.reset();
  EXPECT_EQ(s.score, 0);
  EXPECT_EQ(s.bestCombo, 0);
  EXPECT_EQ(s.judged(), 0);
}

using ScoreTest = GameTest;

TEST_F(ScoreTest, PassAndMissLinesCarryTheRunningScoreAndTheWeekEndsWithItsFigures) {
  play({{3, 100.0f, 4.0f}, {5, 100.0f, 4.0f}});
  // The notes the week put up itself are cleared, so that the raycasts below meet the notes placed
  // by noteAt and the grades are known.
  for (engine::Transform* t : game().noteParent->children()) NoteTamble::Remove(t->sceneObject());
  frames(1);
  noteAt(TypeNote::Left, 0);
  game().RaycastLeft();
  // The miss falls between the first two passes on purpose: its line must repeat the score of 300
  // with a combo of 0, and the next pass must start without a bonus.
  game().Miss(TypeNote::Up);
  // A note 1.7 off the mark is graded 2, where one at 0 is graded 1.
  noteAt(TypeNote::Left, 1.7f);
  game().RaycastLeft();
  noteAt(TypeNote::Left, 0);
  game().RaycastLeft();  // the third pass completes the week

  const auto passes = named("pass");
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(passes[0]["score"], 300);
  EXPECT_EQ(passes[0]["combo"], 1);
  EXPECT_EQ(passes[1]["score"], 400) << "grade 2 after the miss: no bonus";
  // 400 + 300 + 10: the pass before this one had already restarted the combo at 1.
  EXPECT_EQ(passes[2]["score"], 710);
  EXPECT_EQ(passes[2]["combo"], 2);
  ASSERT_EQ(count("miss"), 1u);
  EXPECT_EQ(named("miss")[0]["score"], 300);
  EXPECT_EQ(named("miss")[0]["combo"], 0);

  ASSERT_EQ(count("week_completed"), 1u);
  const engine::Json done = named("week_completed")[0];
  EXPECT_EQ(done["week"], 0);
  EXPECT_EQ(done["score"], 710) << "the completing pass is counted in the week's score";
  EXPECT_EQ(done["bestCombo"], 2);
  // Two grade 1 passes, one grade 2 and one miss: (2 + 1/3) / 4 = 58.33%.
  EXPECT_EQ(done["accuracy"], 58.33);
  EXPECT_EQ(done["passes"], engine::Json::array({2, 1}));
  EXPECT_EQ(done["misses"], 1);
  EXPECT_EQ(game().score.score, 710) << "kept for the results until the next week begins";

  ui().OnClick_NextWeek();
  ui().OnClick_TapToPlay();
  EXPECT_EQ(game().score.score, 0) << "a new week starts from nothing";
  EXPECT_EQ(game().score.judged(), 0);
}

TEST_F(ScoreTest, ALossReportsTheWeeksFiguresAndKeepsThemPastTheEndScreen) {
  play({{10, 100.0f, 4.0f}});
  noteAt(TypeNote::Left, 0);
  game().RaycastLeft();
  // The fourth miss brings the loss, and it is counted in the reported figures: one pass out of
  // five judged is 20%.
  for (int i = 0; i < 4; ++i) game().Miss(TypeNote::Right);
  ASSERT_EQ(count("loss"), 1u);
  const engine::Json loss = named("loss")[0];
  EXPECT_EQ(loss["score"], 300);
  EXPECT_EQ(loss["bestCombo"], 1);
  EXPECT_EQ(loss["accuracy"], 20);
  EXPECT_EQ(loss["passes"], engine::Json::array({1, 0}));
  EXPECT_EQ(loss["misses"], 4);
  run(101);  // the end screen opens and the counters drop to 0
  ASSERT_EQ(ui().CurrentScreen(), &*ui().endGameScreen);
  // The controller's own miss counter and the score's are separate: the first is cleared with the
  // end screen, while the second must outlast it.
  EXPECT_EQ(game().NotesMiss(), 0);
  EXPECT_EQ(game().score.score, 300);
  EXPECT_EQ(game().score.misses, 4);
}

}  // namespace

namespace {

// Returns "?" when no loaded object has the name, so a missing label cannot pass for an empty one.
// The named object must carry a Text, and if several share the name the last one visited wins.
std::string textOf(engine::World& w, std::string_view name) {
  std::string out = "?";
  w.forEachLoaded([&](engine::SceneObject& o) {
    if (o.name() == name) out = o.get<engine::ui::Text>()->text;
  });
  return out;
}

TEST_F(ScoreTest, TheHudAndTheLanesJudgementsShowWhatThePlayerDid) {
  play({{10, 100.0f, 4.0f}});
  for (engine::Transform* t : game().noteParent->children()) NoteTamble::Remove(t->sceneObject());
  frames(1);
  EXPECT_EQ(textOf(*world, "Score Text"), "Score 0");
  EXPECT_EQ(textOf(*world, "Accuracy Text"), "100.00%");
  noteAt(TypeNote::Left, 0);
  game().RaycastLeft();
  noteAt(TypeNote::Left, 1.7f);
  game().RaycastLeft();
  game().Miss(TypeNote::Right);
  // The labels are read after a frame has run, not straight after the taps.
  frames(1);
  EXPECT_EQ(textOf(*world, "Left Judgement"), "Good") << "the later pass of the lane";
  EXPECT_EQ(textOf(*world, "Right Judgement"), "Miss");
  EXPECT_EQ(textOf(*world, "Up Judgement"), "");
  // 300 for the first pass and 100 + 10 for the second; the miss takes nothing away. The accuracy
  // below is (1 + 1/3) / 3.
  EXPECT_EQ(textOf(*world, "Score Text"), "Score 410");
  EXPECT_EQ(textOf(*world, "Accuracy Text"), "44.44%");
  EXPECT_EQ(textOf(*world, "Combo Text"), "") << "the miss ended the combo";
  noteAt(TypeNote::Up, 0);
  game().RaycastUp();
  noteAt(TypeNote::Up, 0);
  game().RaycastUp();
  frames(1);
  EXPECT_EQ(textOf(*world, "Up Judgement"), "Perfect");
  EXPECT_EQ(textOf(*world, "Combo Text"), "2 combo");
  run(0.6);
  EXPECT_EQ(textOf(*world, "Up Judgement"), "") << "gone with the grade icon";
}

// An empty tap is kept apart from the misses, under "ghosts" in the week's fields, yet it enlarges
// what accuracy is divided by: two perfect passes and one such tap give 2/3.
TEST(ScoreTamble, ATapOnAnEmptyLaneEndsTheComboAndCountsAsAMissInAccuracy) {
  ScoreTamble s;
  s.pass(1);
  s.pass(1);
  s.ghost();
  EXPECT_EQ(s.combo, 0);
  EXPECT_EQ(s.bestCombo, 2);
  EXPECT_EQ(s.misses, 0) << "no note was missed";
  EXPECT_NEAR(s.accuracy(), 2.0 / 3.0, 1e-9);
  EXPECT_EQ(s.weekFields()["ghosts"], 1);
}

TEST_F(ScoreTest, MashingEveryLaneScoresBadlyInEveryWeek) {
  // All four lanes every 50 ms, blind, from the tap to the week's end: every note passes, but the
  // taps on empty lanes break the combo and weigh on accuracy. The slowest week and the fastest.
  for (size_t w : {size_t{0}, game().listWeeks.size() - 1}) {
    SCOPED_TRACE("week " + std::to_string(w));
    // Events of the previous round would otherwise end the loop below at once.
    events.clear();
    game().week = static_cast<int>(w);
    ui().OnClick_Start();
    ui().OnClick_TapToPlay();
    double next = now();
    // The limit is on the clock reading, not on the time since this week began. Running into it
    // leaves no week_completed event, so the check after the loop fails instead of the test
    // hanging.
    while (count("week_completed") + count("loss") == 0 && now() < 120) {
      // Queues every 50 ms instant the clock has reached, each with its own time, so the spacing
      // of the taps does not depend on the frame length. next carries over between frames, so no
      // instant is dropped or sent twice.
      for (; next <= now(); next += 0.05)
        for (engine::Key k : {engine::Key::Left, engine::Key::Up, engine::Key::Down, engine::Key::Right}) {
          world->input().queue(engine::KeyEvent{k, true, next});
          // Released at the same instant as pressed, so that the next round is a new tap and not a
          // key still held.
          world->input().queue(engine::KeyEvent{k, false, next});
        }
      frames(1);
    }
    const auto ended = named("week_completed");
    // A loss also ends the loop, and it fails here because only completed weeks are collected.
    ASSERT_EQ(ended.size(), 1u) << "a mash passes every note";
    EXPECT_LE(ended[0]["accuracy"].get<double>(), 40.0);
    EXPECT_LE(ended[0]["bestCombo"].get<int>(), 3);
    // Leaves the finished week, so that the next round can enter through OnClick_Start like the
    // first.
    game().AbandonWeek();
    ui().HidenNextWeek();
  }
}

}  // namespace
