/*
 * Turns the figures of an ended play into the lines of a results panel. Show serves a week and
 * ShowSong a charted song; both write to the same text references, so each call replaces what the
 * other left. A reference that is not set is skipped, so a panel may carry only some of the lines.
 * The caller decides whether the score is a new best and passes the best figures in.
 */
#include "game/ResultsTamble.h"

#include <fmt/format.h>

#include "engine/codec/Describe.h"
#include "game/Week.h"

void ResultsTamble::describe(engine::meta::TypeBuilder<ResultsTamble>& t) {
  t.field("scoreText", &ResultsTamble::scoreText)
      .field("gradesText", &ResultsTamble::gradesText)
      .field("comboText", &ResultsTamble::comboText)
      .field("bestText", &ResultsTamble::bestText)
      .field("gradeText", &ResultsTamble::gradeText);
}

void ResultsTamble::ShowSong(const SongPlayTamble& p, const std::string& title, bool newBest,
                             const ChartBestTamble& best) {
  const std::string mark = p.fullCombo ? "  FC" : "";
  if (gradeText) {
    gradeText->text = p.grade + mark;
    gradeText->color = p.cleared ? engine::Color{1, 0.85f, 0.3f, 1} : engine::Color{0.9f, 0.35f, 0.35f, 1};
  }
  // On a panel without a grade text the letter and mark move into the score line, as in "A  FC
  // Score 4560".
  if (scoreText)
    scoreText->text =
        gradeText ? fmt::format("Score {}", p.score) : fmt::format("{}{}   Score {}", p.grade, mark, p.score);
  if (gradesText) gradesText->text = fmt::format("Perfect {}   Good {}   Miss {}", p.grade1, p.grade2, p.misses);
  if (comboText) comboText->text = fmt::format("Best combo {}   Accuracy {:.1f}%", p.bestCombo, p.accuracy * 100.0f);
  if (bestText) {
    // The bracketed letter is left out while bestGrade is empty, that is, before the chart's first
    // cleared play: "5000 (A)" becomes "5000".
    bestText->text = newBest ? fmt::format("New best for {} ({})!", title, p.difficulty)
                             : fmt::format("Best for {} ({}): {}{}", title, p.difficulty, best.bestScore,
                                           best.bestGrade.empty() ? "" : " (" + best.bestGrade + ")");
    bestText->color = newBest ? engine::Color{1, 0.85f, 0.3f, 1} : engine::Color{0.8f, 0.8f, 0.88f, 1};
  }
}

void ResultsTamble::Show(const WeekResultTamble& r, bool newBest, const WeekBestTamble& best) {
  // A week has no letter, so one left by an earlier ShowSong on this panel must go.
  if (gradeText) gradeText->text.clear();
  if (scoreText) scoreText->text = fmt::format("Score {}", r.score);
  if (gradesText) gradesText->text = fmt::format("Perfect {}   Good {}   Miss {}", r.grade1, r.grade2, r.misses);
  if (comboText) comboText->text = fmt::format("Best combo {}   Accuracy {:.1f}%", r.bestCombo, r.accuracy * 100.0f);
  if (bestText) {
    // A loss is never headed by a celebration, even when its score beat the best: the best line
    // says the figure quietly.
    const bool headline = newBest && r.completed;
    bestText->text = headline ? fmt::format("New best for {}!", weekName(r.week))
                              : fmt::format("Best for {}: {}", weekName(r.week), best.bestScore);
    // Gold for a new best, a quiet grey otherwise.
    bestText->color = headline ? engine::Color{1, 0.85f, 0.3f, 1} : engine::Color{0.8f, 0.8f, 0.88f, 1};
  }
}
