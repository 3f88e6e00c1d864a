// The charted play on the gameplay scene, with small charts of the test's own: the windows in
// milliseconds at every scroll speed, holds held, dropped and played by the bot, the life bar losing
// a song and Retry, a cleared song's grade and bests, the week select's unlock rule, and the season
// going on to the next week.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/ChartPlayTamble.h"
#include "game/PauseMenuTamble.h"
#include "game/ProgressTamble.h"
#include "game/SettingsTamble.h"
#include "game/WeekSelectTamble.h"
#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

using Phase = ChartPlayTamble::Phase;

// A song at 60 beats a minute (a beat a second) with one chart of the given notes.
Song songOf(std::vector<ChartNote> notes, double length = 20) {
  // At 60 bpm with no offset a beat number is also its time in seconds, so the tests below can use
  // the two interchangeably.
  Song s;
  s.title = "Test Song";
  s.music = "test";  // no track: the play runs on its own clock
  s.lengthSeconds = length;
  s.tempo = {0, {{0, 60}}};
  // Must come before the notes are moved into the chart on the next line: it works out each note's
  // seconds from its beat, which `tap` and `hold` leave unset.
  timeNotes(s.tempo, notes);
  s.charts.push_back({"Easy", 1, std::move(notes)});
  return s;
}

ChartNote tap(double beat, TypeNote lane = TypeNote::Left) {
  ChartNote n;
  n.beat = beat;
  n.lane = lane;
  return n;
}

// Length is in beats, so in a `songOf` song `hold(3, 2)` has its head at 3 s and its tail at 5 s.
ChartNote hold(double beat, double beats, TypeNote lane = TypeNote::Down) {
  ChartNote n = tap(beat, lane);
  n.holdBeats = beats;
  return n;
}

class ChartPlayTest : public GameTest {
 protected:
  ChartPlayTamble& play() { return *ChartPlayTamble::Instance; }
  // Goes the way a player does: the song is chosen, the in-game screen opened, and the tap-to-play
  // panel tapped, which begins the play. `week` is the index the progress is kept under, so 0
  // becomes "week0".
  void start(const Song& s, int week = 0) {
    play().SelectSong(s, "Easy", week);
    ui().OpenScreen(*ui().inGameScreen);
    ui().OnClick_TapToPlay();
  }
  /// Runs until the song's clock reaches `t`.
  void until(double t) {
    // At least one frame runs even if `t` has already been reached, and the clock may stop up to a
    // frame past it. A fatal failure here leaves only this helper; the test itself goes on.
    ASSERT_TRUE(runUntil([&] { return play().songTime() >= t; }, t + 5));
  }
  // Gathers the phases from the transcript since the test began, so a later hold adds to the list
  // of an earlier one.
  [[nodiscard]] std::vector<std::string> holdPhases() const {
    std::vector<std::string> out;
    for (const engine::Json& e : named("hold")) out.push_back(e["phase"].get<std::string>());
    return out;
  }
};

TEST_F(ChartPlayTest, TheWindowsInMillisecondsAreTheSameAtEveryScrollSpeed) {
  const Song s = songOf({tap(3)});
  struct Edges {
    // The edges start inside out, so the first graded moment replaces both. If no moment is graded
    // they stay at 1000 and -1000, and the checks at the end fail.
    int perfectEarly = 1000, perfectLate = -1000, early = 1000, late = -1000;
  };
  std::vector<Edges> found;
  for (int noteMs : {SettingsTamble::kMinNoteMs, 800, SettingsTamble::kMaxNoteMs}) {
    SCOPED_TRACE(noteMs);
    // Set before the song starts, so the whole run is played at this speed.
    SettingsTamble::instance().setNoteMs(noteMs);
    start(s);
    until(2.5);  // the note is in flight at every speed
    ASSERT_EQ(play().liveNotes().size(), 1u);
    Edges e;
    for (int ms = -250; ms <= 250; ++ms) {
      // Asks for the grade at a given moment instead of moving the clock there: -161 asks about
      // 2.839 s while the song stays near 2.5. The sweep relies on `Judge` leaving the note in
      // play.
      const int grade = play().Judge(TypeNote::Left, 3 + ms / 1000.0);
      if (grade == 1) e.perfectEarly = std::min(e.perfectEarly, ms), e.perfectLate = std::max(e.perfectLate, ms);
      // The outer window takes in grade 2 as well as grade 1, so it spans the perfect window too.
      if (grade >= 1) e.early = std::min(e.early, ms), e.late = std::max(e.late, ms);
      EXPECT_EQ(play().Judge(TypeNote::Right, 3 + ms / 1000.0), 0) << "another lane's rays meet nothing";
    }
    found.push_back(e);
    // Ends this run before the next speed starts the same song again.
    play().Abandon();
  }
  for (const Edges& e : found) {
    EXPECT_NEAR(e.perfectEarly, found[0].perfectEarly, 2);
    EXPECT_NEAR(e.perfectLate, found[0].perfectLate, 2);
    EXPECT_NEAR(e.early, found[0].early, 2);
    EXPECT_NEAR(e.late, found[0].late, 2);
  }
  // Classic's windows at Classic's speed: the middle ray within about 63 ms, an outer one to 161 ms.
  EXPECT_NEAR(found[0].perfectLate, 63, 2);
  // `found[0]` is the run at `kMinNoteMs`. The loop above ties the other two speeds to it within 2
  // ms, so these limits stand for all three.
  EXPECT_NEAR(found[0].perfectEarly, -63, 2);
  EXPECT_NEAR(found[0].late, 161, 2);
  EXPECT_NEAR(found[0].early, -161, 2);
}

TEST_F(ChartPlayTest, AHoldIsHeldToItsTailAndALaneLetGoEarlyDropsIt) {
  const Song s = songOf({hold(3, 2), hold(8, 2)});
  start(s);
  // A hold is one note in the count; its tail does not add another.
  ASSERT_EQ(named("chart").back()["notes"], 2);
  until(3);
  // The lane has to be down when the next frame looks at the hold. The second hold, tapped at 8
  // with no such call, shows what happens otherwise: it drops.
  play().HoldLane(TypeNote::Down, true);
  play().Tap(TypeNote::Down);
  EXPECT_EQ(holdPhases(), (std::vector<std::string>{"begin"}));
  until(4.5);
  ASSERT_EQ(play().liveNotes().size(), 1u);
  EXPECT_EQ(play().liveNotes()[0]->state, ChartNoteTamble::State::Held) << "held: the head waits on the button";
  // Just past the tail at 3 + 2 = 5 s.
  until(5.1);
  EXPECT_EQ(holdPhases(), (std::vector<std::string>{"begin", "end"}));
  // Head and tail together raise the combo by one, not two.
  EXPECT_EQ(game().score.combo, 1);

  until(8);
  play().Tap(TypeNote::Down);  // tapped but not held: the next frame finds the lane up
  frames(2);
  EXPECT_EQ(holdPhases(), (std::vector<std::string>{"begin", "end", "begin", "drop"}));
  EXPECT_EQ(game().score.combo, 0);
  EXPECT_EQ(play().life(), play().lifeMax - play().missDamage) << "a full bar, less one miss";
}

TEST_F(ChartPlayTest, AnEmptyLifeBarLosesTheSongAndRetryPlaysItAgain) {
  std::vector<ChartNote> notes;
  // Twelve notes from 2 s to 7.5 s, none of them played. There must be at least as many as the
  // misses that empty the bar, or the song would not be lost.
  for (int i = 0; i < 12; ++i) notes.push_back(tap(2 + i * 0.5));
  const Song s = songOf(notes);
  start(s);
  ASSERT_TRUE(runUntil([&] { return play().phase() == Phase::Lost; }, 15));
  // Misses stop with the loss, so their number is exactly what empties a full bar. The division
  // rounds down, so this holds only while `missDamage` divides `lifeMax` evenly.
  EXPECT_EQ(count("miss"), static_cast<size_t>(play().lifeMax / play().missDamage));
  EXPECT_EQ(game().gameState, State::GAMEOVER);
  EXPECT_EQ(named("song_lost").back()["grade"], "F");
  // The end screen may come up to 3 s after the loss, so it is waited for.
  ASSERT_TRUE(runUntil([&] { return shown(ui().endGameScreen); }, 3));
  EXPECT_FALSE(ProgressTamble::instance().clearedAny("week0"));

  // Restart only leads back to the tap-to-play panel; the song begins again with the tap that
  // follows.
  ui().OnClick_Restart();
  ASSERT_TRUE(shown(ui().tapToPlayPanel));
  ui().OnClick_TapToPlay();
  EXPECT_EQ(count("chart"), 2u) << "Retry plays the same song again";
  EXPECT_EQ(play().phase(), Phase::Playing);
  EXPECT_EQ(play().life(), play().lifeMax);
}

TEST_F(ChartPlayTest, ThePauseMenusRestartStopsTheSongAndTapToPlayBeginsItAgain) {
  std::vector<ChartNote> notes;
  // One note a second from 2 s to 9 s, so by the pause at 2.5 just the first has gone by.
  for (int i = 0; i < 8; ++i) notes.push_back(tap(2 + i));
  const Song s = songOf(notes);
  start(s);
  until(2.5);
  auto* pause = world->findFirst<PauseMenuTamble>();
  ASSERT_NE(pause, nullptr);
  pause->OnClick_Pause();
  run(1);
  EXPECT_NEAR(play().songTime(), 2.5, 0.02) << "the song's clock stands still under the menu";
  pause->OnClick_Restart();
  EXPECT_EQ(play().phase(), Phase::Ready);
  EXPECT_TRUE(play().liveNotes().empty());
  // Long enough for a song still running from 2.5 s to pass every remaining note, the last being
  // at 9 s. The single miss counted below is the note at 2 s, from before the pause.
  run(10);
  EXPECT_EQ(count("miss"), 1u) << "nothing more is missed while the tap-to-play panel waits";
  ui().OnClick_TapToPlay();
  EXPECT_EQ(count("chart"), 2u);
  EXPECT_EQ(play().life(), play().lifeMax);
}

TEST_F(ChartPlayTest, ACleanSongEndsWithItsMusicGradedAndItsBestsKeptPerDifficulty) {
  const Song s = songOf({tap(2), tap(3, TypeNote::Up), tap(3, TypeNote::Right), hold(4, 1, TypeNote::Down)}, 8);
  start(s);
  for (double t : {2.0, 3.0, 4.0}) {
    until(t);
    // Loops over a copy of the list, since a tap can change the live notes while the loop is
    // running. At 3 s two notes match, and both sides of the chord are tapped in the same frame.
    for (const engine::Ref<ChartNoteTamble>& n : std::vector(play().liveNotes()))
      if (n && std::abs(n->note.seconds - t) < 1e-9) {
        // Only a hold needs its lane kept down; without this the hold at 4 s would drop and the
        // full combo would be lost.
        if (n->note.isHold()) play().HoldLane(n->note.lane, true);
        play().Tap(n->note.lane);
      }
  }
  ASSERT_TRUE(runUntil([&] { return play().phase() == Phase::Cleared; }, 10));
  // The last tail ends at 5 s but the song lasts 8, so the clear waits for the length and not for
  // the last note.
  EXPECT_GE(play().songTime(), s.lengthSeconds) << "the week ends with its song";
  const engine::Json cleared = named("song_cleared").back();
  EXPECT_EQ(cleared["grade"], "S");
  EXPECT_EQ(cleared["fullCombo"], true);
  EXPECT_TRUE(shown(ui().nextWeekPanel));
  EXPECT_NE(ui().nextWeekResults->scoreText->text.find("S  FC"), std::string::npos)
      << ui().nextWeekResults->scoreText->text;
  const ChartBestTamble best = ProgressTamble::instance().chartBest("week0", "Easy");
  EXPECT_TRUE(best.cleared);
  EXPECT_TRUE(best.fullCombo);
  EXPECT_EQ(best.bestGrade, "S");
  EXPECT_EQ(ProgressTamble::instance().chartBest("week0", "Hard").plays, 0);

  // The season goes on: the next week's song, at the same difficulty.
  ui().OnClick_NextWeek();
  // Weeks are counted from 0 in the code and from 1 on screen, so index 1 is shown as "Week 2".
  EXPECT_EQ(play().week(), 1);
  EXPECT_EQ(play().difficulty(), "Easy");
  EXPECT_EQ(ui().nextPlayText->text, "Week 2: " + play().song()->title + " (Easy) is next");
}

TEST_F(ChartPlayTest, AWeekOpensWhenTheWeekBeforeItIsClearedOnAnyDifficulty) {
  ui().OnClick_WeekSelect();
  auto* select = world->findFirst<WeekSelectTamble>();
  ASSERT_NE(select, nullptr);
  ASSERT_EQ(select->rows().size(), 6u);
  EXPECT_EQ(select->rows()[0].title->text, "Week 1  First Steps");
  EXPECT_EQ(select->rows()[0].facts->text, "100 BPM  2:07");
  EXPECT_TRUE(select->rows()[0].button->get<engine::ui::Button>()->interactable());
  EXPECT_FALSE(select->rows()[1].button->get<engine::ui::Button>()->interactable());
  // Index 1 is the second week, still locked because "week0" has no cleared play yet.
  select->ChooseWeek(1);
  EXPECT_TRUE(shown(ui().weekSelectScreen)) << "a locked week does not play";

  SongPlayTamble p;
  p.song = "week0";
  p.difficulty = "Easy";
  p.cleared = true;
  p.score = 1234;
  p.accuracy = 0.91f;
  p.grade = "A";
  // Records the clear straight into the progress, which is all the unlock rule looks at, so no
  // song has to be played here.
  ProgressTamble::instance().chartEnded(p);
  ui().OpenScreen(*ui().homeScreen);
  // The difficulty offered is the one the progress record holds, still Normal, and not the Easy of
  // the play just recorded.
  EXPECT_EQ(ui().continueLabel->text, "Continue: Week 2 (Normal)");
  // Opened anew so that the rows show the progress recorded since they were last filled.
  ui().OnClick_WeekSelect();
  EXPECT_TRUE(select->rows()[1].button->get<engine::ui::Button>()->interactable());
  EXPECT_NE(select->rows()[0].bests[0]->text.find("A 1234 91.0%"), std::string::npos)
      << select->rows()[0].bests[0]->text;
  // Chosen before the week, because choosing an open week leaves this screen for the tap-to-play
  // panel. The clear on Easy opens week 2 for Hard as well.
  select->ChooseDifficulty("Hard");
  select->ChooseWeek(1);
  EXPECT_TRUE(shown(ui().tapToPlayPanel));
  EXPECT_EQ(play().week(), 1);
  EXPECT_EQ(play().difficulty(), "Hard");
}

TEST_F(ChartPlayTest, TheBotAtFullAccuracyPlaysTapsChordsAndHoldsWithoutABreak) {
  attachAutoplay(*world, 1.0);
  std::vector<ChartNote> notes;
  // Eight taps a quarter of a second apart, alternating between lanes 0 and 3. Neighbouring
  // windows of about 161 ms to either side overlap, but notes of the same lane are 0.5 s apart and
  // do not.
  for (int i = 0; i < 8; ++i) notes.push_back(tap(2 + i * 0.25, static_cast<TypeNote>(i % 2 == 0 ? 0 : 3)));
  notes.push_back(tap(5, TypeNote::Up));
  notes.push_back(tap(5, TypeNote::Right));
  notes.push_back(hold(6, 2));
  const Song s = songOf(notes, 10);
  start(s);
  ASSERT_TRUE(runUntil([&] { return play().phase() == Phase::Cleared; }, 15));
  EXPECT_EQ(named("song_cleared").back()["fullCombo"], true);
  EXPECT_EQ(holdPhases(), (std::vector<std::string>{"begin", "end"}));
  // Eight taps, two chord notes and one hold make 11 passes: each side of the chord counts by
  // itself, and the hold counts once.
  EXPECT_EQ(count("pass"), notes.size());
}

}  // namespace
