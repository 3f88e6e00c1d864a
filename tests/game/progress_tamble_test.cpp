// The progress record's season part: a chart's bests and grade, the unlock a cleared song gives, the
// last ten plays; and a file written before the season existed still reads, its bests kept for
// Classic. And the file under damage: bit flips, damaged names, the last good copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Ovaro/File/ISerializable.h"
#include "Ovaro/File/RecordJson.h"
#include "Ovaro/File/Serializable.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/FileSystem.h"
#include "engine/core/ProcessState.h"
#include "engine/meta/Json.h"
#include "game/Grades.h"
#include "game/ProgressTamble.h"
#include "game/SettingsTamble.h"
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

// The file under damage: every single-bit flip of a plain progress file is either found (kept
// aside with an error line, the record from its last good copy or its defaults) or reads as the
// same record, or as a file of the same members where a value became another valid value of its
// type (a digit for a digit); never as a record with a member silently reset.
namespace fs = std::filesystem;
using tamble::testing::slurp;
using tamble::testing::WorldTest;

// The same members all the way down, each leaf of the same type: only values differ.
bool sameShape(const engine::Json& a, const engine::Json& b) {
  if (a.type() != b.type()) {
    // A flipped digit may turn 0.5 into 0, or 12 into 1.5: still a number where a number was.
    return a.is_number() && b.is_number();
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt)
      if (it.key() != jt.key() || !sameShape(it.value(), jt.value())) return false;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameShape(a[i], b[i])) return false;
  }
  return true;
}

// Durability is not what the sweep tests: without flushes its two thousand launches take a moment.
class NoFlushes : public engine::FileSystem {
 public:
  std::error_code flush(int) override { return {}; }
  std::error_code flushDirectory(const std::string&) override { return {}; }
};

class ProgressFileTest : public WorldTest {
 protected:
  ProgressFileTest() { engine::FileSystem::install(std::make_shared<NoFlushes>()); }
  ~ProgressFileTest() override { engine::FileSystem::install(nullptr); }
  [[nodiscard]] fs::path file() const { return dataDir.path() / "(ProgressTamble).ea"; }
  void launch() { Ovaro::SerializableBase::resetInstancesForTests(); }
  void clearFolder() const {
    for (const auto& e : fs::directory_iterator(dataDir.path())) fs::remove_all(e.path());
  }
};

TEST_F(ProgressFileTest, NoBitFlipIsAcceptedAsOtherDataWithoutAnErrorLine) {
  ProgressTamble original;
  original.furthestWeek = 2;
  original.weeks = {{3790, 0.87f, 12, 18}, {5600, 0.5f, 16, 7}, {0, 0, 0, 1}};
  const std::string text = Ovaro::recordjson::write(original);
  const engine::Json originalJson = engine::Json::parse(text);
  size_t found = 0, same = 0, otherValues = 0;
  for (size_t i = 0; i < text.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      std::string flipped = text;
      flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
      clearFolder();
      std::ofstream(file(), std::ios::binary) << flipped;
      launch();
      log->clear();
      const engine::Json read = engine::Json::parse(Ovaro::recordjson::write(ProgressTamble::instance()));
      if (log->count(engine::LogLevel::Error) > 0) {
        ++found;
        EXPECT_EQ(ProgressTamble::instance().furthestWeek, 0) << "the defaults, with no last good copy";
        continue;
      }
      if (read == originalJson) {
        ++same;
        continue;
      }
      const engine::Json asWritten = engine::Json::parse(flipped, nullptr, false);
      ASSERT_FALSE(asWritten.is_discarded()) << "byte " << i << " bit " << bit << ": " << flipped;
      EXPECT_TRUE(sameShape(originalJson, asWritten) && read == asWritten)
          << "byte " << i << " bit " << bit << " read without an error as other data: " << flipped;
      ++otherValues;
    }
  std::printf("bit flips of a %zu-byte progress file: %zu found, %zu read the same, %zu other valid values\n",
              text.size(), found, same, otherValues);
  EXPECT_GT(found, text.size() * 4) << "most flips break the text";
}

TEST_F(ProgressFileTest, DamageInMemberNamesIsDamageAndTheLastGoodCopyIsUsed) {
  const char* good = R"({"furthestWeek":3,"weeks":[{"bestScore":10,"bestAccuracy":0.5,"bestCombo":2,"plays":4}]})";
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"an empty object", "{}"},
      {"a member name flipped", R"({"furthestWeek":3,"weeka":[]})"},
      {"a member of a week missing", R"({"furthestWeek":3,"weeks":[{"bestScore":10,"bestCombo":2,"plays":4}]})"},
      {"a member of a week unknown",
       R"({"furthestWeek":3,"weeks":[{"bestScore":10,"bestAccuracy":0.5,"bestCombo":2,"plays":4,"plbys":1}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearFolder();
    // A launch that reads the good file and saves: the good one stays as the last good copy.
    std::ofstream(file(), std::ios::binary) << good;
    launch();
    ASSERT_EQ(ProgressTamble::instance().furthestWeek, 3);
    ASSERT_TRUE(ProgressTamble::Save());
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << c.text;
    launch();
    log->clear();
    EXPECT_EQ(ProgressTamble::instance().furthestWeek, 3) << "from the last good copy";
    EXPECT_EQ(ProgressTamble::instance().best(0).plays, 4);
    EXPECT_TRUE(log->contains("last good copy")) << (log->lines().empty() ? "" : log->lines().back().text);
    const auto copies = engine::keptAside(file().string());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(slurp(copies[0]), c.text);
    EXPECT_EQ(slurp(file()), good);
  }
}

// Files older versions wrote lack what was added since: they read, with the defaults for the rest.
TEST_F(ProgressFileTest, SettingsFilesOfOlderVersionsStillRead) {
  std::ofstream(dataDir.path() / "(SettingsTamble).ea") << R"({"audioOffsetMs":-40})";  // before vibration
  launch();
  EXPECT_EQ(SettingsTamble::instance().audioOffsetMs, -40);
  EXPECT_TRUE(SettingsTamble::instance().vibration);
  EXPECT_EQ(log->count(engine::LogLevel::Error), 0u);
}

}  // namespace
