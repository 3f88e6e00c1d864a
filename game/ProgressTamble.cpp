#include "game/ProgressTamble.h"

#include <algorithm>

#include "engine/codec/Describe.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"

void WeekBestTamble::describe(engine::meta::TypeBuilder<WeekBestTamble>& t) {
  t.field("bestScore", &WeekBestTamble::bestScore)
      .field("bestAccuracy", &WeekBestTamble::bestAccuracy)
      .field("bestCombo", &WeekBestTamble::bestCombo)
      .field("plays", &WeekBestTamble::plays);
}

void ProgressTamble::describe(engine::meta::TypeBuilder<ProgressTamble>& t) {
  t.field("furthestWeek", &ProgressTamble::furthestWeek).field("weeks", &ProgressTamble::weeks);
}

WeekBestTamble ProgressTamble::best(int week) const {
  if (week < 0 || week >= static_cast<int>(weeks.size())) return {};
  return weeks[static_cast<size_t>(week)];
}

WeekBestTamble& ProgressTamble::row(int week) {
  week = std::max(week, 0);
  if (week >= static_cast<int>(weeks.size())) weeks.resize(static_cast<size_t>(week) + 1);
  return weeks[static_cast<size_t>(week)];
}

void ProgressTamble::begun(int week) {
  ++row(week).plays;
  furthestWeek = std::max(furthestWeek, week);
}

bool ProgressTamble::ended(const WeekResultTamble& r, int nextWeek) {
  WeekBestTamble& b = row(r.week);
  // A best is new only when it beats an earlier one: a first score is no record broken.
  const bool newBest = b.bestScore > 0 && r.score > b.bestScore;
  b.bestScore = std::max(b.bestScore, r.score);
  b.bestAccuracy = std::max(b.bestAccuracy, r.accuracy);
  b.bestCombo = std::max(b.bestCombo, r.bestCombo);
  if (r.completed) furthestWeek = std::max(furthestWeek, nextWeek);
  bool saved = Save();
  engine::Transcript::emit("progress", {{"week", r.week},
                                        {"completed", r.completed},
                                        {"furthestWeek", furthestWeek},
                                        {"newBest", newBest},
                                        {"saved", saved}});
  return newBest;
}
