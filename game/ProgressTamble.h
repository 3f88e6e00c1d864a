#pragma once
// The player's progress, kept between launches in "(ProgressTamble).ea": for Classic, the furthest
// week reached and, per week, the best figures and the number of plays (what every earlier version
// of the game wrote, so an old file keeps its bests for Classic); for the season of songs, the best
// of each chart (a week's song at a difficulty) and the last ten plays. The save-on-exit hub saves it like every
// record; the game also saves it the moment a week completes or a game is lost, because a phone may
// kill a paused app without a quit: a killed process loses at most the week in play.
#include <string>
#include <vector>

#include "Ovaro/File/Serializable.h"
#include "engine/meta/Meta.h"

/// The best figures of one week, each kept on its own (the best score and the best combo may come
/// from different plays).
struct WeekBestTamble {
  int bestScore = 0;
  float bestAccuracy = 0;  // 0 to 1
  int bestCombo = 0;
  int plays = 0;  // weeks begun
  static void describe(engine::meta::TypeBuilder<WeekBestTamble>& t);
};

/// The figures of one week as it ended (completed or lost).
struct WeekResultTamble {
  int week = 0;
  bool completed = false;
  int score = 0;
  int grade1 = 0, grade2 = 0;  // passes by grade
  int misses = 0;
  int bestCombo = 0;
  float accuracy = 0;  // 0 to 1
};

/// The best figures of one chart, each kept on its own.
struct ChartBestTamble {
  std::string song;        // "week0" for a week's song
  std::string difficulty;  // "Easy", "Normal", "Hard"
  int bestScore = 0;
  float bestAccuracy = 0;  // 0 to 1
  int bestCombo = 0;
  std::string bestGrade;   // the letter of the best cleared play, empty before one
  bool fullCombo = false;  // some play passed every note without a break
  bool cleared = false;    // some play reached the song's end
  int plays = 0;
  static void describe(engine::meta::TypeBuilder<ChartBestTamble>& t);
};

/// One play of a chart as it ended.
struct SongPlayTamble {
  std::string song;
  std::string difficulty;
  bool cleared = false;  // reached the end; false: the life bar ran out
  int score = 0;
  float accuracy = 0;  // 0 to 1
  int bestCombo = 0;
  int grade1 = 0, grade2 = 0, misses = 0;
  std::string grade;  // the letter (ScoreTamble::gradeLetter)
  bool fullCombo = false;
  static void describe(engine::meta::TypeBuilder<SongPlayTamble>& t);
};

class ProgressTamble : public Ovaro::Serializable<ProgressTamble> {
 public:
  static constexpr size_t kRecentPlays = 10;

  int furthestWeek = 0;                 // index of the furthest week the player has reached (begun, or unlocked)
  std::vector<WeekBestTamble> weeks;    // by week index; grows as weeks are played
  std::vector<ChartBestTamble> charts;  // one per chart played, in the order first played
  std::vector<SongPlayTamble> recent;   // the last ten plays of charts, oldest first
  std::string difficulty = "Normal";    // the difficulty chosen last in the week select

  /// Whether there is anything to continue from.
  [[nodiscard]] bool hasProgress() const { return furthestWeek > 0; }
  /// The week's best figures (a zeroed row for a week never played).
  [[nodiscard]] WeekBestTamble best(int week) const;

  /// A week begins: one more play, and the week counts as reached.
  void begun(int week);
  /// A week ends. Keeps the new bests and, for a completed week, marks `nextWeek` as reached;
  /// returns whether the score beat an earlier best for that week. Saves at once.
  bool ended(const WeekResultTamble& result, int nextWeek);

  /// The best of a chart (empty figures for one never played).
  [[nodiscard]] ChartBestTamble chartBest(const std::string& song, const std::string& difficulty) const;
  /// Whether song `song` was cleared on any difficulty.
  [[nodiscard]] bool clearedAny(const std::string& song) const;
  /// A chart's play begins: one more play of it.
  void chartBegun(const std::string& song, const std::string& difficulty);
  /// A chart's play ends: keeps the new bests and the play among the recent ones; returns whether
  /// the score is a new best for the chart. Saves at once.
  bool chartEnded(const SongPlayTamble& play);

  static void describe(engine::meta::TypeBuilder<ProgressTamble>& t);

 private:
  ChartBestTamble& chartRow(const std::string& song, const std::string& difficulty);
  WeekBestTamble& row(int week);
};
