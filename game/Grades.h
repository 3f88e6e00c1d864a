#pragma once
// The letter a charted play earns, by its accuracy (docs/CHARTS.md lists the thresholds); a song
// lost when the life bar ran out earns F whatever its accuracy.
#include <string>

/// "S" from 95% accuracy, "A" from 90%, "B" from 80%, "C" from 70%, "D" below; "F" when not cleared.
/// `accuracy` is 0 to 1.
inline std::string gradeLetter(double accuracy, bool cleared) {
  if (!cleared) return "F";
  // A little slack under each edge: 0.95 read back from a float is 0.949999988.
  constexpr double kSlack = 1e-6;
  if (accuracy >= 0.95 - kSlack) return "S";
  if (accuracy >= 0.90 - kSlack) return "A";
  if (accuracy >= 0.80 - kSlack) return "B";
  if (accuracy >= 0.70 - kSlack) return "C";
  return "D";
}
