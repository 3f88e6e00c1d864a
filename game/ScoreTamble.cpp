/*
 * Keeps the running score of a week: pass, miss and ghost change the counts, and the accuracy and
 * transcript figures are worked out from them on demand.
 */
#include "game/ScoreTamble.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/meta/Json.h"

int ScoreTamble::points(int grade, int comboBefore) {
  if (grade != 1 && grade != 2) throw std::invalid_argument("ScoreTamble: no grade " + std::to_string(grade));
  const int base = grade == 1 ? kGrade1Points : kGrade2Points;
  return base + std::min(kComboStep * std::max(comboBefore, 0), kComboBonusMax);
}

int ScoreTamble::pass(int grade) {
  // Must come first: it needs the combo before this pass, and it throws on a bad grade before any
  // count or array index is touched.
  const int earned = points(grade, combo);
  score += earned;
  ++passes[static_cast<size_t>(grade - 1)];
  ++combo;
  bestCombo = std::max(bestCombo, combo);
  return earned;
}

void ScoreTamble::miss() {
  ++misses;
  combo = 0;
}

void ScoreTamble::ghost() {
  ++ghosts;
  combo = 0;
}

double ScoreTamble::accuracy() const {
  const int taken = judged() + ghosts;
  if (taken == 0) return 1.0;
  // With 10 grade 1, 2 grade 2 and 1 miss: (10 + 2/3) / 13, about 0.8205.
  return (passes[0] + passes[1] / 3.0) / taken;
}

double ScoreTamble::accuracyPercent() const { return std::round(accuracy() * 10000.0) / 100.0; }

engine::Json ScoreTamble::weekFields() const {
  return {
      {"score", score},   {"bestCombo", bestCombo}, {"accuracy", accuracyPercent()}, {"passes", {passes[0], passes[1]}},
      {"misses", misses}, {"ghosts", ghosts}};
}
