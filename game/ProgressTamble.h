#pragma once
// The player's progress, kept between launches in "(ProgressTamble).ea": the furthest week reached
// and, per week, the best figures and the number of plays. The save-on-exit hub saves it like every
// record; the game also saves it the moment a week completes or a game is lost, because a phone may
// kill a paused app without a quit: a killed process loses at most the week in play.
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

class ProgressTamble : public Ovaro::Serializable<ProgressTamble> {
 public:
  int furthestWeek = 0;               // index of the furthest week the player has reached (begun, or unlocked)
  std::vector<WeekBestTamble> weeks;  // by week index; grows as weeks are played

  /// Whether there is anything to continue from.
  [[nodiscard]] bool hasProgress() const { return furthestWeek > 0; }
  /// The week's best figures (a zeroed row for a week never played).
  [[nodiscard]] WeekBestTamble best(int week) const;

  /// A week begins: one more play, and the week counts as reached.
  void begun(int week);
  /// A week ends. Keeps the new bests and, for a completed week, marks `nextWeek` as reached;
  /// returns whether the score beat an earlier best for that week. Saves at once.
  bool ended(const WeekResultTamble& result, int nextWeek);

  static void describe(engine::meta::TypeBuilder<ProgressTamble>& t);

 private:
  WeekBestTamble& row(int week);
};
