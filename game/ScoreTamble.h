#pragma once
// The score of the week being played: points, combo, passes by grade and misses. The game
// controller updates it on every pass and every miss and starts it afresh when a week begins; the
// HUD, the transcript and the results read it. It is kept after the week ends (completed or lost)
// until the next week begins, so a results panel can show it.
#include <array>

#include "engine/meta/JsonFwd.h"

struct ScoreTamble {
  static constexpr int kGrade1Points = 300;   // "Perfect": the middle ray
  static constexpr int kGrade2Points = 100;   // "Good": an outer ray
  static constexpr int kComboStep = 10;       // bonus per note of the combo a pass extends...
  static constexpr int kComboBonusMax = 200;  // ...up to this, so a long combo helps but never dominates

  int score = 0;
  int combo = 0;  // passes since the week began or since the last miss
  int bestCombo = 0;
  std::array<int, 2> passes{};  // by grade: [0] grade 1, [1] grade 2
  int misses = 0;
  int ghosts = 0;  // taps that found no note: they end the combo and count against accuracy

  /// Points a pass of `grade` (1 or 2) earns when `comboBefore` passes came right before it.
  [[nodiscard]] static int points(int grade, int comboBefore);
  /// Counts a pass of `grade` (1 or 2); returns the points it earned.
  int pass(int grade);
  /// Counts a miss: the combo ends.
  void miss();
  /// Counts a tap on an empty lane: the combo ends, and accuracy takes it as a miss.
  void ghost();
  void reset() { *this = ScoreTamble{}; }

  [[nodiscard]] int passed() const { return passes[0] + passes[1]; }
  /// Notes passed or missed so far.
  [[nodiscard]] int judged() const { return passed() + misses; }
  /// From 0 to 1: a grade 1 counts whole, a grade 2 a third, a miss or a tap on an empty lane nothing.
  /// 1 before anything is judged.
  [[nodiscard]] double accuracy() const;
  /// Accuracy in percent with two decimals, as the HUD and the transcript show it.
  [[nodiscard]] double accuracyPercent() const;

  /// The week's figures for the transcript: score, bestCombo, accuracy (percent), passes [grade 1,
  /// grade 2], misses and ghosts.
  [[nodiscard]] engine::Json weekFields() const;
};
