// The progress record's season part: a chart's bests and grade, the unlock a cleared song gives, the
// last ten plays; and a file written before the season existed still reads, its bests kept for
// Classic.
#include <gtest/gtest.h>

#include <fstream>

#include "Ovaro/File/Serializable.h"
#include "engine/core/ProcessState.h"
#include "game/Grades.h"
#include "game/ProgressTamble.h"
#include "tests/support/World.h"

namespace {

class ProgressRecordTest : public tamble::testing::WorldTest {
 protected:
  ProgressRecordTest() { engine::resetProcessState(); }
  ~ProgressRecordTest() override { engine::resetProcessState(); }
  /// A new process on the same data folder.
  static ProgressTamble& reopen() {
    engine::resetProcessState();
    return ProgressTamble::instance();
  }
  static SongPlayTamble play(const std::string& song, bool cleared, int score, float accuracy, bool fc = false) {
    SongPlayTamble p;
    p.song = song;
    p.difficulty = "Hard";
    p.cleared = cleared;
    p.score = score;
    p.accuracy = accuracy;
    p.grade = gradeLetter(accuracy, cleared);
    p.fullCombo = fc;
    return p;
  }
};

TEST(Grades, LettersFollowTheThresholdsAndALostSongIsF) {
  struct Case {
    double accuracy;
    bool cleared;
    const char* letter;
  } cases[] = {{1, true, "S"},    {0.95f, true, "S"}, {0.9499, true, "A"}, {0.9, true, "A"},
               {0.85, true, "B"}, {0.8, true, "B"},   {0.75, true, "C"},   {0.7, true, "C"},
               {0.69, true, "D"}, {0, true, "D"},     {1, false, "F"}};
  for (const Case& c : cases) EXPECT_EQ(gradeLetter(c.accuracy, c.cleared), c.letter) << c.accuracy;
}

TEST_F(ProgressRecordTest, AChartKeepsItsBestsGradeAndMarksAndTheRecordOutlivesTheProcess) {
  ProgressTamble& p = ProgressTamble::instance();
  EXPECT_FALSE(p.clearedAny("week0"));
  p.chartBegun("week0", "Hard");
  EXPECT_TRUE(p.chartEnded(play("week0", false, 900, 0.99f)));
  EXPECT_FALSE(p.clearedAny("week0")) << "a lost song unlocks nothing";
  EXPECT_EQ(p.chartBest("week0", "Hard").bestGrade, "") << "a lost play sets no grade";
  p.chartBegun("week0", "Hard");
  EXPECT_FALSE(p.chartEnded(play("week0", true, 800, 0.85f, true)));
  p.chartBegun("week0", "Hard");
  EXPECT_FALSE(p.chartEnded(play("week0", true, 700, 0.80f)));

  const ChartBestTamble b = reopen().chartBest("week0", "Hard");
  EXPECT_EQ(b.plays, 3);
  EXPECT_EQ(b.bestScore, 900);
  EXPECT_FLOAT_EQ(b.bestAccuracy, 0.85f) << "the best accuracy of a cleared play";
  EXPECT_EQ(b.bestGrade, "B");
  EXPECT_TRUE(b.fullCombo);
  EXPECT_TRUE(b.cleared);
  EXPECT_TRUE(ProgressTamble::instance().clearedAny("week0"));
  EXPECT_EQ(ProgressTamble::instance().chartBest("week0", "Easy").plays, 0) << "each difficulty on its own";
}

TEST_F(ProgressRecordTest, TheLastTenPlaysAreKeptOldestFirst) {
  ProgressTamble& p = ProgressTamble::instance();
  for (int i = 0; i < 13; ++i) p.chartEnded(play("week1", true, i, 0.5f));
  const ProgressTamble& back = reopen();
  ASSERT_EQ(back.recent.size(), ProgressTamble::kRecentPlays);
  EXPECT_EQ(back.recent.front().score, 3);
  EXPECT_EQ(back.recent.back().score, 12);
}

TEST_F(ProgressRecordTest, AFileOfTheGameBeforeTheSeasonReadsWithItsBestsForClassic) {
  world.reset();
  engine::resetProcessState();
  {
    // What the game wrote before charts: the furthest week and the bests per week.
    std::ofstream out(dataDir.path() / "(ProgressTamble).ea");
    out << R"({"furthestWeek":3,"weeks":[{"bestScore":4560,"bestAccuracy":0.9,"bestCombo":12,"plays":2}]})";
  }
  world = std::make_unique<engine::World>();
  const ProgressTamble& p = ProgressTamble::instance();
  EXPECT_EQ(p.furthestWeek, 3);
  EXPECT_EQ(p.best(0).bestScore, 4560);
  EXPECT_EQ(p.best(0).plays, 2);
  EXPECT_TRUE(p.charts.empty());
  EXPECT_EQ(p.difficulty, "Normal");
  EXPECT_EQ(log->count(engine::LogLevel::Error), 0u);
}

}  // namespace
