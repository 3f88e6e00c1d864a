// The hit judgement and the rules behind the counters: the three rays and their grades, what a pass
// and a miss set and when their resets come, the spawner, and the week and loss rules at their edges.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics2d/DebugLines.h"
#include "game/NoteTamble.h"
#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

using JudgementTest = GameTest;

TEST_F(JudgementTest, GradesByTheFirstOfTheMiddleLowerAndUpperRaysThatMeetsTheNote) {
  struct Case {
    const char* what;
    float dy, dx, height;
    int grade;
  } cases[] = {
      {"on the check point", 0, 0, 1, 1},
      {"1.7 below", -1.7f, 0, 1, 2},
      {"1.7 above", 1.7f, 0, 1, 2},
      {"crossing the middle and the lower ray grades 1", -1.0f, 0, 2.4f, 1},
      {"wholly between the middle and the upper ray", 0.85f, 0, 1, 0},
      {"wholly between the lower and the middle ray", -0.85f, 0, 1, 0},
      {"touching the lower ray with its top edge", -2.2f, 0, 1, 2},
      {"beyond the lower ray by more than half its height", -2.25f, 0, 1, 0},
      {"beyond the upper ray by more than half its height", 2.25f, 0, 1, 0},
      {"the ray reaches 2 units to the side", 0, 2.5f, 1, 1},
      {"but not further", 0, 2.65f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoteTamble& n = noteAt(TypeNote::Left, c.dy, c.dx, {1.2f, c.height});
    EXPECT_EQ(game().RaycastNote(game().checkLeft->transform().position()), c.grade);
    EXPECT_EQ(game().hit.collider.alive(), c.grade > 0);
    n.getComponent<engine::BoxCollider2D>()->setEnabled(false);
    world->destroy(n.sceneObject());
  }
}

TEST_F(JudgementTest, RaysAreDrawnAsWhiteDebugLinesUntilOneMeetsANote) {
  auto& lines = world->service<engine::DebugLines>();
  lines.clear();
  const engine::Vector3 p = game().checkUp->transform().position();
  EXPECT_EQ(game().RaycastNote(p), 0);
  ASSERT_EQ(lines.lines().size(), 3u);
  const float ys[] = {p.y, p.y - 1.7f, p.y + 1.7f};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(lines.lines()[i].origin.x, p.x - 2);
    EXPECT_FLOAT_EQ(lines.lines()[i].origin.y, ys[i]);
    EXPECT_FLOAT_EQ(lines.lines()[i].length, 4);
    EXPECT_EQ(lines.lines()[i].color, engine::Color::white());
  }
  noteAt(TypeNote::Up, -1.7f);
  lines.clear();
  EXPECT_EQ(game().RaycastNote(p), 2);
  EXPECT_EQ(lines.lines().size(), 2u) << "the lower ray met the note; the upper one is not cast";
}

TEST_F(JudgementTest, TheSceneLanesStandFarEnoughApartThatATapPassesOnlyItsOwnLane) {
  // A note in every other lane, right on its check point: tapping the empty lane finds nothing.
  for (int empty = 0; empty < kLaneCount; ++empty) {
    SCOPED_TRACE(laneName(static_cast<TypeNote>(empty)));
    std::vector<NoteTamble*> notes;
    for (int other = 0; other < kLaneCount; ++other)
      if (other != empty)
        for (float dy : {0.0f, -1.7f, 1.7f}) notes.push_back(&noteAt(static_cast<TypeNote>(other), dy));
    EXPECT_EQ(game().RaycastNote(game().checkPoint(static_cast<TypeNote>(empty))->transform().position()), 0);
    for (NoteTamble* n : notes) NoteTamble::Remove(n->sceneObject());
    frames(1);
  }
}

TEST_F(JudgementTest, APassCountsVibratesAndShowsItsGradeAndTheResetsAreNeverCancelled) {
  play({{10, 100.0f, 4.0f}});
  frames(1);
  for (engine::Transform* t : game().noteParent->children()) NoteTamble::Remove(t->sceneObject());
  frames(1);
  engine::Animator& lane = *game().aniLeft;
  engine::Animator& result = *game().resultCheckLeft;

  noteAt(TypeNote::Left, 0);
  events.clear();
  game().RaycastLeft();
  const double first = now();
  ASSERT_EQ(names(), (std::vector<std::string>{"pass", "vibrate", "cue"}));
  EXPECT_EQ(events[1]["ms"], 200);
  EXPECT_EQ(events[2]["key"], "Left");
  EXPECT_EQ(game().NotesPass(), 1);
  EXPECT_EQ(ui().notePass->value(), 1);
  EXPECT_TRUE(lane.getBool("Pass"));
  EXPECT_EQ(result.getInteger("Check"), 1);
  ASSERT_EQ(count("pass"), 1u);
  EXPECT_EQ(named("pass")[0]["lane"], 0);
  EXPECT_EQ(named("pass")[0]["grade"], 1);

  runUntil(first + 0.3);
  noteAt(TypeNote::Left, 1.7f);
  game().RaycastLeft();  // a second pass while the first one's timers run
  EXPECT_EQ(result.getInteger("Check"), 2);
  runUntil(first + 0.55);
  EXPECT_EQ(result.getInteger("Check"), 0) << "the first pass's reset comes 0.5 s after the first pass";
  EXPECT_TRUE(lane.getBool("Pass"));
  runUntil(first + 1.05);
  EXPECT_FALSE(lane.getBool("Pass")) << "the first pass's reset, though the second set it later";
  EXPECT_EQ(game().NotesPass(), 2);
  EXPECT_EQ(liveNotes(), 0u) << "passed notes are removed";
}

TEST_F(JudgementTest, ATapThatFindsNothingDoesNothingAtAll) {
  size_t before = events.size();
  game().RaycastDown();  // at home, before the first week
  EXPECT_EQ(events.size(), before);
  play({{5, 100.0f, 4.0f}});
  frames(1);
  events.clear();
  game().RaycastRight();  // the only note is far below
  // No pass, no cue, no vibration: only the score hears of it.
  EXPECT_EQ(names(), std::vector<std::string>{"ghost"});
  EXPECT_EQ(game().NotesPass(), 0);
  EXPECT_EQ(game().NotesMiss(), 0);
  EXPECT_FALSE(game().aniRight->getBool("Pass"));
  EXPECT_EQ(game().resultCheckRight->getInteger("Check"), 0);
}

TEST_F(JudgementTest, APassedNoteIsNotFoundAgainInTheSameFrame) {
  play({{10, 100.0f, 4.0f}});
  frames(1);
  noteAt(TypeNote::Left, 0);
  game().RaycastLeft();
  game().RaycastLeft();
  EXPECT_EQ(game().NotesPass(), 1);
  EXPECT_EQ(count("pass"), 1u);
}

TEST_F(JudgementTest, AMissCountsAndShowsOnTheLaneWithoutVibrating) {
  play({{10, 100.0f, 4.0f}});
  const double at = now();
  events.clear();
  game().Miss(TypeNote::Down);
  ASSERT_EQ(names(), (std::vector<std::string>{"miss", "cue"})) << "no vibration";
  EXPECT_EQ(events[1]["key"], "Miss");
  EXPECT_EQ(game().NotesMiss(), 1);
  EXPECT_EQ(ui().noteMiss->value(), 1);
  EXPECT_TRUE(game().aniDown->getBool("Miss"));
  EXPECT_EQ(game().resultCheckDown->getInteger("Check"), 3);
  EXPECT_FALSE(game().aniLeft->getBool("Miss"));
  ASSERT_EQ(count("miss"), 1u);
  EXPECT_EQ(named("miss")[0]["lane"], 2);
  runUntil(at + 0.55);
  EXPECT_FALSE(game().aniDown->getBool("Miss"));
  EXPECT_EQ(game().resultCheckDown->getInteger("Check"), 0);
}

TEST_F(JudgementTest, ANoteSpawnedAtOrAboveTheEndLineIsMissedAtItsFirstTick) {
  for (float above : {0.0f, 3.0f}) {
    SCOPED_TRACE(above);
    game().borderTop->setPosition({0, game().noteParent->position().y - above, 0});
    play({{10, 100.0f, 4.0f}});
    ASSERT_EQ(liveNotes(), 1u);
    const int misses = game().NotesMiss();
    frames(1);  // the note starts and ticks
    EXPECT_EQ(game().NotesMiss(), misses + 1);
    EXPECT_EQ(liveNotes(), 0u);
  }
}

TEST_F(JudgementTest, TheSpawnerReplacesMissedNotesUntilEnoughArePassed) {
  // Every template in one lane: every note rises there. The first two notes are let go, then three
  // are passed; the week of three needs five notes.
  play({{3, 0.5f, 1.0f}, {3, 0.5f, 1.0f}}, {"Right"});
  EXPECT_EQ(liveNotes(), 1u) << "the first note is spawned inside Play()";
  ASSERT_TRUE(runUntil([&] { return game().NotesMiss() == 2; }, 5));
  while (game().gameState == State::PLAYING && now() < 20) {
    frames(1);
    if (game().RaycastNote(game().checkRight->transform().position()) == 1) game().RaycastRight();
  }
  EXPECT_EQ(game().gameState, State::PAUSE);
  EXPECT_EQ(game().NotesMiss(), 2);
  for (const auto& s : named("spawn")) EXPECT_EQ(s["lane"], 3);
  EXPECT_GE(count("spawn"), 5u);
}

TEST_F(JudgementTest, ASpawnerOfAnEarlierWeekStopsOnceAnotherWeekHasBegun) {
  // Week 0's spawner waits 5 s after its first note; week 1 begins while it waits.
  play({{1, 5.0f, 4.0f}, {10, 100.0f, 4.0f}});
  noteAt(TypeNote::Left, 0);
  game().RaycastLeft();
  ASSERT_EQ(game().gameState, State::PAUSE);
  ui().OnClick_NextWeek();
  ui().OnClick_TapToPlay();
  ASSERT_EQ(game().gameState, State::PLAYING);
  const size_t spawned = count("spawn");
  run(6);
  EXPECT_EQ(count("spawn"), spawned) << "only week 1's spawner runs, and it waits 100 s";
}

TEST_F(JudgementTest, OneSpawnerRunsAtATimeWithAOneWeekTable) {
  // The next week has the same index as the one completed: the old spawner, still in its wait, sees
  // the state and index it expects and must still not spawn beside the new one.
  play({{1, 5.0f, 100.0f}});
  noteAt(TypeNote::Left, 0);
  game().RaycastLeft();
  ASSERT_EQ(game().gameState, State::PAUSE);
  ASSERT_EQ(game().week, 0);
  run(1);
  ui().OnClick_NextWeek();
  ui().OnClick_TapToPlay();  // the old spawner still waits about 4 s
  ASSERT_EQ(game().gameState, State::PLAYING);
  const size_t spawned = count("spawn");
  run(4.5);
  EXPECT_EQ(count("spawn"), spawned) << "the new spawner's next note is 5 s away";
  run(1);
  EXPECT_EQ(count("spawn"), spawned + 1);
}

TEST_F(JudgementTest, AFourthMissInACompletedWeekDoesNotLose) {
  play({{2, 100.0f, 4.0f}, {2, 100.0f, 4.0f}});
  for (int i = 0; i < 3; ++i) game().Miss(TypeNote::Left);
  noteAt(TypeNote::Left, 0);
  game().RaycastLeft();
  noteAt(TypeNote::Left, 0);
  game().RaycastLeft();
  ASSERT_EQ(game().gameState, State::PAUSE);
  game().Miss(TypeNote::Up);  // a fourth miss reported after the week is complete
  EXPECT_EQ(game().NotesMiss(), 4);
  EXPECT_EQ(game().gameState, State::PAUSE);
  EXPECT_EQ(game().week, 1);
  EXPECT_EQ(count("loss"), 0u);
}

TEST_F(JudgementTest, WritingACounterAlwaysRunsItsRuleAndSetsItsSlider) {
  ui().notePass->setValue(1);
  ui().noteMiss->setValue(1);
  game().NotesPass(0);
  game().NotesMiss(0);
  EXPECT_EQ(ui().notePass->value(), 0);
  EXPECT_EQ(ui().noteMiss->value(), 0);

  // A week of no notes is complete at the first write of the pass counter, the reset to 0 included.
  useWeeks({{0, 1.0f, 4.0f}, {5, 1.0f, 4.0f}});
  ui().OnClick_Start();
  ui().OnClick_TapToPlay();
  EXPECT_EQ(game().gameState, State::PAUSE);
  EXPECT_EQ(game().week, 1);
  EXPECT_EQ(liveNotes(), 0u);
}

TEST_F(JudgementTest, AnEmptyWeekTableOrNoteListIsAClearErrorNotACrash) {
  game().listWeeks.clear();
  EXPECT_THROW(game().Play(), std::logic_error);
  EXPECT_EQ(game().gameState, State::START);
  game().listWeeks = {{3, 1.0f, 4.0f}};
  game().listNotes.clear();
  game().Play();
  EXPECT_TRUE(log->contains("listNotes holds no note template"));
  EXPECT_EQ(liveNotes(), 0u);
}

}  // namespace
