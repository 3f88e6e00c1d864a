// The game through scripted input, as a player goes through it: home, start, tap to play, a week
// completed, the next week, a loss by the fourth miss with the end screen after its delay, restart
// into week 0, and the last week wrapping to the first.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

class FlowTest : public GameTest {};

TEST_F(FlowTest, HomeStartTapToPlayAWeekCompletedAndTheNextWeek) {
  EXPECT_TRUE(shown(ui().homeScreen));
  EXPECT_FALSE(shown(ui().inGameScreen));
  EXPECT_FALSE(shown(ui().endGameScreen));
  EXPECT_EQ(game().gameState, State::START);
  EXPECT_EQ(game().week, 0);
  EXPECT_TRUE(game().IsShowAds()) << "the ads preference defaults to on";

  // Three Left notes a second apart, each tapped on its check point; D and the arrow key both tap.
  useWeeks({{3, 1.0f, 4.0f}, {4, 0.9f, 4.0f}});
  const double rise = riseTime(4.0f, 0);
  // Space at 1.0 begins the week and spawns the first note at once; the next two follow at 2.0 and
  // 3.0. Each tap therefore falls one rise after its own note's spawn.
  script(
      fmt::format("0.5 click Start Button\n1.0 key Space\n{} key Left\n{} key D\n{} key Left\n"
                  "7.5 click Next Week Button\n8.0 key Enter\n",
                  1.0 + rise, 2.0 + rise, 3.0 + rise));

  runUntil(0.55);
  EXPECT_FALSE(shown(ui().homeScreen));
  EXPECT_TRUE(shown(ui().inGameScreen));
  EXPECT_TRUE(shown(ui().tapToPlayPanel));
  EXPECT_EQ(game().gameState, State::START) << "the start button only opens the screen";

  // Just after the key at 1.0 and well before the second spawn at 2.0, so exactly one spawn is on
  // record.
  runUntil(1.01);
  EXPECT_EQ(game().gameState, State::PLAYING);
  EXPECT_FALSE(shown(ui().tapToPlayPanel));
  EXPECT_EQ(ui().weekText->text, "Week 1");
  EXPECT_EQ(ui().notePass->maxValue(), 3);
  EXPECT_EQ(ui().noteMiss->maxValue(), 4);
  ASSERT_EQ(count("spawn"), 1u);
  EXPECT_EQ(named("spawn")[0]["t"], named("week_begun")[0]["t"]) << "the first note comes with the week";

  runUntil(3.0 + rise + 0.02);
  EXPECT_EQ(game().gameState, State::PAUSE);
  // The index moves on when the week is completed, not when the button is clicked, so it is
  // already 1 while the next-week panel waits.
  EXPECT_EQ(game().week, 1);
  EXPECT_TRUE(shown(ui().nextWeekPanel));
  EXPECT_FALSE(shown(ui().buttonPanel));
  EXPECT_FALSE(shown(ui().countPanel));
  EXPECT_EQ(ui().notePass->value(), 3) << "the slider shows the count that completed the week";
  auto passes = named("pass");
  ASSERT_EQ(passes.size(), 3u);
  for (const auto& p : passes) EXPECT_EQ(p["grade"], 1);
  // The spawner goes on until three notes are passed, not until three are spawned, so others are
  // still rising at the third tap.
  EXPECT_GT(count("spawn"), 3u) << "more notes were in flight";
  frames(1);
  EXPECT_EQ(liveNotes(), 0u) << "notes in flight vanish when the week is complete";
  EXPECT_EQ(count("miss"), 0u) << "and none of them is counted as missed";

  runUntil(7.55);
  EXPECT_FALSE(shown(ui().nextWeekPanel));
  EXPECT_TRUE(shown(ui().buttonPanel));
  EXPECT_TRUE(shown(ui().countPanel));
  EXPECT_TRUE(shown(ui().tapToPlayPanel));
  runUntil(8.05);
  EXPECT_EQ(game().gameState, State::PLAYING);
  // The label is one above the index: week 1 reads "Week 2".
  EXPECT_EQ(ui().weekText->text, "Week 2");
  EXPECT_EQ(ui().notePass->maxValue(), 4);
  EXPECT_EQ(ui().notePass->value(), 0);
  EXPECT_EQ(game().NotesPass(), 0);
}

TEST_F(FlowTest, FourthMissLosesThenTheEndScreenAfterTheFirstWeeksIntervalAndRestartIntoWeekZero) {
  // The lost week is week 1; the end screen waits week 0's interval (1.5 s), not week 1's.
  useWeeks({{5, 1.5f, 3.0f}, {6, 0.5f, 3.0f}});
  game().week = 1;
  script("0.5 click Start Button\n1.0 click Tap To Play\n");
  // No lane key is scripted, so the notes go by untouched. They leave 0.5 s apart from 1.0, the
  // fourth at 2.5, which puts its miss well inside the 10 s limit. Without a loss in that time the
  // assertion ends the test, since the later times are all measured from it.
  ASSERT_TRUE(runUntil([&] { return game().gameState == State::GAMEOVER; }, 10));
  const double lostAt = now();
  // Kept for comparison later: nearly three of week 1's 0.5 s intervals pass before the next look,
  // so a spawner still running would raise the count.
  const size_t spawned = count("spawn");
  EXPECT_EQ(count("miss"), 4u);
  // Passes play cues too, under their lane's name, so the cues are counted by key.
  size_t missCues = 0;
  for (const auto& c : named("cue")) missCues += c["key"] == "Miss" ? 1 : 0;
  EXPECT_EQ(missCues, 4u) << "each of the four misses plays the miss cue";
  // The loss sets the week back at once, while the in-game screen still shows.
  EXPECT_EQ(game().week, 0);
  EXPECT_EQ(ui().noteMiss->value(), 4) << "the miss slider shows the fourth miss";
  EXPECT_EQ(liveNotes(), 0u);
  EXPECT_TRUE(shown(ui().inGameScreen));
  EXPECT_FALSE(shown(ui().endGameScreen));

  // Checked 0.05 s on either side of the 1.5 s delay. A wait of week 1's 0.5 s would already show
  // the end screen here.
  runUntil(lostAt + 1.5 - 0.05);
  EXPECT_FALSE(shown(ui().endGameScreen));
  EXPECT_EQ(ui().noteMiss->value(), 4) << "the sliders keep their values until the end screen";
  EXPECT_EQ(count("spawn"), spawned) << "no note spawns after the loss";
  runUntil(lostAt + 1.5 + 0.05);
  EXPECT_TRUE(shown(ui().endGameScreen));
  EXPECT_FALSE(shown(ui().inGameScreen));
  EXPECT_EQ(ui().noteMiss->value(), 0);
  EXPECT_EQ(ui().notePass->value(), 0);
  // The in-game screen is hidden by now, so the panels' own flags are read instead of shown().
  EXPECT_TRUE(ui().buttonPanel->activeFlag()) << "a loss leaves the panels as they were";
  EXPECT_TRUE(ui().countPanel->activeFlag());

  const double t = now();
  script(fmt::format("{} click Restart Button\n{} key Space\n", t + 0.5, t + 1.0));
  runUntil(t + 0.55);
  EXPECT_FALSE(shown(ui().endGameScreen));
  EXPECT_TRUE(shown(ui().inGameScreen));
  EXPECT_TRUE(shown(ui().tapToPlayPanel));
  runUntil(t + 1.05);
  EXPECT_EQ(game().gameState, State::PLAYING);
  EXPECT_EQ(ui().weekText->text, "Week 1");
  // Week 0 asks for 5 notes and week 1 for 6, so the slider's maximum tells which week the restart
  // began.
  EXPECT_EQ(ui().notePass->maxValue(), 5);
}

TEST_F(FlowTest, TheLastWeekWrapsToTheFirst) {
  useWeeks({{1, 1.0f, 4.0f}, {1, 1.0f, 4.0f}, {1, 1.0f, 4.0f}});
  // The last index of a table of three; one pass completes the week, and the index after 2 is 0.
  game().week = 2;
  script(fmt::format("0.5 click Start Button\n1.0 key Space\n{} key Left\n5.5 click Next Week Button\n6.0 key Space\n",
                     1.0 + riseTime(4.0f, 0)));
  // Stops before the click at 5.5, so the wrap is seen to come from completing the week and not
  // from the button.
  runUntil(5.4);
  EXPECT_EQ(game().gameState, State::PAUSE);
  EXPECT_EQ(game().week, 0);
  runUntil(6.1);
  EXPECT_EQ(ui().weekText->text, "Week 1");
  auto begun = named("week_begun");
  ASSERT_EQ(begun.size(), 2u);
  EXPECT_EQ(begun[0]["week"], 2);
  EXPECT_EQ(begun[1]["week"], 0);
}

TEST_F(FlowTest, TheExampleScriptPlaysThroughTheFirstWeek) {
  std::ifstream in(std::string(TAMBLE_SOURCE_DIR) + "/examples/first-week.script");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  script(text.str());
  // The script must have asked to quit by this time; a longer example needs a later one here.
  runUntil(18.6);
  EXPECT_TRUE(world->quitRequested());
  auto completed = named("week_completed");
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0]["week"], 0);
  // The total is taken from the scene's own table, so it follows a change there. Week 2 is already
  // playing and must not have added a pass yet.
  EXPECT_EQ(count("pass"), static_cast<size_t>(game().listWeeks[0].maxNote));
  EXPECT_EQ(count("miss"), 0u);
  EXPECT_EQ(count("ghost"), 0u) << "each tap is on its note's lane";
  for (const auto& pass : named("pass")) EXPECT_EQ(pass["grade"], 1) << "the example taps on the beat";
  EXPECT_EQ(game().gameState, State::PLAYING);
  EXPECT_EQ(ui().weekText->text, "Week 2");
}

TEST_F(FlowTest, TheNextWeekAndRestartButtonsAskForAPacedAdBeforeTheScreensChange) {
  // The placement network has its video ready after a moment; paced ads come 30 s apart, the first
  // no sooner than 30 s after start-up.
  placement::Ads::initialize("5550101", true);
  useWeeks({{1, 1.0f, 4.0f}, {5, 0.5f, 2.0f}});
  const double rise = riseTime(4.0f, 0);
  script(fmt::format("31 click Start Button\n31.5 key Space\n{} key Left\n36 click Next Week Button\n45 key Space\n",
                     31.5 + rise));
  runUntil(35.9);
  ASSERT_EQ(game().gameState, State::PAUSE);
  // Both inputs come at 31 s or later, when pacing would already allow a first ad, so the zero
  // shows that they do not ask for one.
  EXPECT_EQ(count("ad_show"), 0u) << "the start and tap-to-play buttons never ask for an ad";
  // Cleared so that the first name in the list is the first event after this point, with the click
  // at 36 still to come.
  events.clear();
  runUntil(36.05);
  auto order = names();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "ad_show") << "the next-week button asks for an ad before the panels change";
  EXPECT_NE(std::find(order.begin(), order.end(), "panel"), order.end());
  EXPECT_TRUE(shown(ui().tapToPlayPanel)) << "and goes on at once";

  // Week 1 lost without a tap, then the restart button, 30 s after the first ad.
  ASSERT_TRUE(runUntil([&] { return shown(ui().endGameScreen); }, 40));
  events.clear();
  // The first ad came at 36, so the next is allowed from 66. If the end screen shows at 50, the
  // later of 50.5 and 66.5 is taken; a click at 50.5 would be too early for an ad.
  script(fmt::format("{} click Restart Button\n", std::max(now() + 0.5, 66.5)));
  ASSERT_TRUE(runUntil([&] { return shown(ui().inGameScreen); }, 40));
  order = names();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "ad_show") << "the restart button asks for an ad before the screen changes";
  EXPECT_NE(std::find(order.begin(), order.end(), "screen"), order.end());
}

}  // namespace
