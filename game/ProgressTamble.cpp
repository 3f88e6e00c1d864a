/*
 * Folds each ended play into the player's best results, kept in one row per week and one per pair
 * of song and difficulty. A play is counted when it begins, through begun or chartBegun; ended or
 * chartEnded then raises the bests, saves and writes a "progress" line. The const lookups hand out
 * copies and add nothing, while row and chartRow create the row they are asked for.
 */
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

namespace {
ChartBestTamble fresh(const std::string& song, const std::string& difficulty) {
  ChartBestTamble c;
  c.song = song;
  c.difficulty = difficulty;
  return c;
}
}  // namespace

void ChartBestTamble::describe(engine::meta::TypeBuilder<ChartBestTamble>& t) {
  t.field("song", &ChartBestTamble::song)
      .field("difficulty", &ChartBestTamble::difficulty)
      .field("bestScore", &ChartBestTamble::bestScore)
      .field("bestAccuracy", &ChartBestTamble::bestAccuracy)
      .field("bestCombo", &ChartBestTamble::bestCombo)
      .field("bestGrade", &ChartBestTamble::bestGrade)
      .field("fullCombo", &ChartBestTamble::fullCombo)
      .field("cleared", &ChartBestTamble::cleared)
      .field("plays", &ChartBestTamble::plays);
}

void SongPlayTamble::describe(engine::meta::TypeBuilder<SongPlayTamble>& t) {
  t.field("song", &SongPlayTamble::song)
      .field("difficulty", &SongPlayTamble::difficulty)
      .field("cleared", &SongPlayTamble::cleared)
      .field("score", &SongPlayTamble::score)
      .field("accuracy", &SongPlayTamble::accuracy)
      .field("bestCombo", &SongPlayTamble::bestCombo)
      .field("grade1", &SongPlayTamble::grade1)
      .field("grade2", &SongPlayTamble::grade2)
      .field("misses", &SongPlayTamble::misses)
      .field("grade", &SongPlayTamble::grade)
      .field("fullCombo", &SongPlayTamble::fullCombo);
}

void ProgressTamble::describe(engine::meta::TypeBuilder<ProgressTamble>& t) {
  t.field("furthestWeek", &ProgressTamble::furthestWeek)
      .field("weeks", &ProgressTamble::weeks)
      .field("charts", &ProgressTamble::charts, engine::meta::kAddedLater)
      .field("recent", &ProgressTamble::recent, engine::meta::kAddedLater)
      .field("difficulty", &ProgressTamble::difficulty, engine::meta::kAddedLater);
}

ChartBestTamble ProgressTamble::chartBest(const std::string& song, const std::string& difficulty) const {
  for (const ChartBestTamble& c : charts)
    if (c.song == song && c.difficulty == difficulty) return c;
  // A pair never played gets a blank row that is not stored, so merely asking leaves the progress
  // unchanged.
  return fresh(song, difficulty);
}

bool ProgressTamble::clearedAny(const std::string& song) const {
  return std::any_of(charts.begin(), charts.end(),
                     [&](const ChartBestTamble& c) { return c.song == song && c.cleared; });
}

// The reference points into the vector: adding another row may move the storage, so use it before
// the next call that can add one.
ChartBestTamble& ProgressTamble::chartRow(const std::string& song, const std::string& difficulty) {
  for (ChartBestTamble& c : charts)
    if (c.song == song && c.difficulty == difficulty) return c;
  return charts.emplace_back(fresh(song, difficulty));
}

// Counts plays begun, so one that is dropped halfway still counts. Nothing is saved here.
void ProgressTamble::chartBegun(const std::string& song, const std::string& difficulty) {
  ++chartRow(song, difficulty).plays;
}

bool ProgressTamble::chartEnded(const SongPlayTamble& p) {
  ChartBestTamble& b = chartRow(p.song, p.difficulty);
  // Compared before the next line raises bestScore; afterwards no score could be higher. Score,
  // combo and full combo are taken from lost plays too, accuracy and grade only from cleared ones.
  const bool newBest = p.score > b.bestScore;
  b.bestScore = std::max(b.bestScore, p.score);
  b.bestCombo = std::max(b.bestCombo, p.bestCombo);
  b.fullCombo = b.fullCombo || p.fullCombo;
  if (p.cleared) {
    // The grade follows the best accuracy of a cleared play; a lost play grades nothing.
    if (!b.cleared || p.accuracy > b.bestAccuracy) b.bestGrade = p.grade;
    // Set after the grade test, which needs the old cleared and bestAccuracy. With a best of 91, a
    // clear at 95 replaces the grade, while one at 90 or again at 91 leaves it.
    b.cleared = true;
    b.bestAccuracy = std::max(b.bestAccuracy, p.accuracy);
  }
  recent.push_back(p);
  // Drops the oldest plays from the front. The size test keeps the end of the erased range from
  // falling before the beginning of a short list.
  if (recent.size() > kRecentPlays) recent.erase(recent.begin(), recent.end() - kRecentPlays);
  // Comes after every change so that the save holds them all. A failed save shows only in the
  // transcript line; the return value still tells whether the score was a best.
  bool saved = Save();
  engine::Transcript::emit("progress", {{"song", p.song},
                                        {"difficulty", p.difficulty},
                                        {"cleared", p.cleared},
                                        {"grade", p.grade},
                                        {"newBest", newBest},
                                        {"saved", saved}});
  return newBest;
}

WeekBestTamble ProgressTamble::best(int week) const {
  // A week outside the list gives a default row without growing the list.
  if (week < 0 || week >= static_cast<int>(weeks.size())) return {};
  return weeks[static_cast<size_t>(week)];
}

// Grows the list up to the week asked for: with 3 rows, week 5 makes it 6, with weeks 3 and 4 left
// at their defaults. A negative week lands on row 0. Growing may move the rows, so a reference
// from an earlier call must not be kept.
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
  // A lost week opens nothing. The maximum keeps a replay from taking progress back: with
  // furthestWeek at 5, completing week 2 with nextWeek 3 leaves it at 5.
  if (r.completed) furthestWeek = std::max(furthestWeek, nextWeek);
  bool saved = Save();
  engine::Transcript::emit("progress", {{"week", r.week},
                                        {"completed", r.completed},
                                        {"furthestWeek", furthestWeek},
                                        {"newBest", newBest},
                                        {"saved", saved}});
  return newBest;
}
