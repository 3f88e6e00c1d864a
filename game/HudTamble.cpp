/*
 * Shows the running score and the latest judgement as text by looking at the game each frame
 * instead of being told of changes. HudTamble reads the controller's score, and JudgementTamble
 * reads the "Check" value that the controller sets on a lane's result animator. Both remember what
 * they last showed and touch a text only when that differs.
 */
#include "game/HudTamble.h"

#include <fmt/format.h>

#include "engine/codec/Describe.h"
#include "game/GameControllerTamble.h"

std::string HudTamble::scoreLine(int score) { return fmt::format("Score {}", score); }
// A combo of 0 or 1 gives an empty line; 2 gives "2 combo".
std::string HudTamble::comboLine(int combo) { return combo >= 2 ? fmt::format("{} combo", combo) : std::string(); }
std::string HudTamble::accuracyLine(double percent) { return fmt::format("{:.2f}%", percent); }

void HudTamble::onTick() {
  if (!GameControllerTamble::Instance.alive()) return;
  const GameControllerTamble& game = *GameControllerTamble::Instance;
  const ScoreTamble& s = game.score;
  // The assignment inside the call stores the new value as shown while passing it on.
  if (scoreText && s.score != shownScore_) scoreText->text = scoreLine(shownScore_ = s.score);
  // The combo belongs to play: the panels that close a week show through it otherwise.
  const int combo = game.gameState == GameControllerTamble::GameState::PLAYING ? s.combo : 0;
  if (comboText && combo != shownCombo_) comboText->text = comboLine(shownCombo_ = combo);
  const double accuracy = s.accuracyPercent();
  if (accuracyText && accuracy != shownAccuracy_) accuracyText->text = accuracyLine(shownAccuracy_ = accuracy);
}

void HudTamble::show(bool on) {
  for (const engine::Ref<engine::SceneObject>& o : alsoShown)
    if (o) o->setActive(on);
}

void HudTamble::describe(engine::meta::TypeBuilder<HudTamble>& t) {
  t.field("alsoShown", &HudTamble::alsoShown)
      .field("scoreText", &HudTamble::scoreText)
      .field("comboText", &HudTamble::comboText)
      .field("accuracyText", &HudTamble::accuracyText);
}

const char* JudgementTamble::word(int check) {
  switch (check) {
    case 1:
      return "Perfect";
    case 2:
      return "Good";
    case 3:
      return "Miss";
    default:
      return "";
  }
}

void JudgementTamble::onTick() {
  if (!result || !label) return;
  // The last judgement of a week is not left showing through the panel that ends it.
  const bool playing = GameControllerTamble::Instance.alive() &&
                       GameControllerTamble::Instance->gameState == GameControllerTamble::GameState::PLAYING;
  // Outside play this is 0, which clears the word even while the animator still holds its grade
  // for the rest of its reset time.
  const int check = playing ? result->getInteger("Check") : 0;
  if (check == shown_) return;
  shown_ = check;
  label->text = word(check);
  // The grade's colour, as its icon has it: gold, sky blue, red.
  static const engine::Color colours[] = {
      {1, 1, 1, 1}, {1, 0.81f, 0.23f, 1}, {0.45f, 0.75f, 1, 1}, {0.96f, 0.3f, 0.33f, 1}};
  // Values outside 0 to 3 take the white entry, matching the empty word they get above.
  label->color = colours[check >= 0 && check <= 3 ? check : 0];
}

void JudgementTamble::describe(engine::meta::TypeBuilder<JudgementTamble>& t) {
  t.field("result", &JudgementTamble::result).field("label", &JudgementTamble::label);
}
