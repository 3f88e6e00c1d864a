#pragma once
// What the player reads during play: the week's score, combo and accuracy (HudTamble), and at each
// lane the word for the grade its result animator shows (JudgementTamble): "Perfect" for grade 1,
// "Good" for grade 2, "Miss". Both only read the game controller and the animators, so they follow
// the rules without taking part in them; texts change only when what they show changes.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/ui/Text.h"

class HudTamble : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> scoreText;     // "Score 12340"
  engine::Ref<engine::ui::Text> comboText;     // "12 combo", empty below 2
  engine::Ref<engine::ui::Text> accuracyText;  // "96.67%"
  /// World objects of the play (the lanes' receptors) shown only while the HUD is: the in-game screen.
  std::vector<engine::Ref<engine::SceneObject>> alsoShown;

  /// The texts for a score, combo and accuracy in percent.
  static std::string scoreLine(int score);
  static std::string comboLine(int combo);
  static std::string accuracyLine(double percent);

  static void describe(engine::meta::TypeBuilder<HudTamble>& t);

 protected:
  void onEnable() override { show(true); }
  void onDisable() override { show(false); }
  void onTick() override;

 private:
  void show(bool on);
  int shownScore_ = -1, shownCombo_ = -1;
  double shownAccuracy_ = -1;
};

class JudgementTamble : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> result;  // the lane's result animator: int "Check"
  engine::Ref<engine::ui::Text> label;

  /// The word for a "Check" value: "Perfect", "Good", "Miss", or empty.
  static const char* word(int check);

  static void describe(engine::meta::TypeBuilder<JudgementTamble>& t);

 protected:
  void onTick() override;

 private:
  int shown_ = -1;
};
