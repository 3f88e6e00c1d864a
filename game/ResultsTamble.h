#pragma once
// The figures of a week that has just ended, on the next-week panel or the end screen: the score,
// the passes by grade and the misses, the best combo and the accuracy, and the player's best for
// that week, marked when this play beat it.
#include <string>

#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/ui/Text.h"
#include "game/ProgressTamble.h"

class ResultsTamble : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> scoreText;   // "Score 4560"
  engine::Ref<engine::ui::Text> gradesText;  // "Perfect 10   Good 2   Miss 1"
  engine::Ref<engine::ui::Text> comboText;   // "Best combo 8   Accuracy 93.3%"
  engine::Ref<engine::ui::Text> bestText;  // "New best for Week 1!" (a completed week only) or "Best for Week 1: 5000"

  engine::Ref<engine::ui::Text> gradeText;  // the charted play's letter, "A", with "FC" for a full combo

  void Show(const WeekResultTamble& result, bool newBest, const WeekBestTamble& best);
  /// A charted song's results: the grade letter and full-combo mark, and the chart's best.
  void ShowSong(const SongPlayTamble& play, const std::string& title, bool newBest, const ChartBestTamble& best);

  static void describe(engine::meta::TypeBuilder<ResultsTamble>& t);
};
