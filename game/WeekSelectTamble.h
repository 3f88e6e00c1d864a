#pragma once
// The week select: the season's six songs, each with its title, tempo and length and, per
// difficulty, the player's best score, grade and accuracy; a difficulty chooser; Back. A week opens
// when the week before it was cleared on any difficulty. Built from the songs when first shown and
// refreshed each time it shows; its buttons work by touch and by the menu keys like any screen's.
#include <array>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class WeekSelectTamble : public engine::Behaviour {
 public:
  static constexpr std::array<const char*, 3> kDifficulties{"Easy", "Normal", "Hard"};

  /// Whether week `week` (0-based) may be played: the first always, any other once the week before
  /// it was cleared on some difficulty.
  [[nodiscard]] static bool unlocked(int week);
  /// The last week that may be played.
  [[nodiscard]] static int furthestUnlocked();
  /// Whether the player has played a song of the season.
  [[nodiscard]] static bool seasonStarted();

  /// The difficulty the rows play.
  [[nodiscard]] const std::string& difficulty() const { return difficulty_; }
  void ChooseDifficulty(const std::string& difficulty);
  /// Plays week `week` at the chosen difficulty (nothing for a locked week).
  void ChooseWeek(int week);
  void OnClick_Back();

  /// The row of each week and its texts (for tests and screenshots).
  struct Row {
    engine::Ref<engine::SceneObject> button;
    engine::Ref<engine::ui::Text> title, facts;
    std::array<engine::Ref<engine::ui::Text>, 3> bests;
  };
  [[nodiscard]] const std::vector<Row>& rows() const { return rows_; }

  static void describe(engine::meta::TypeBuilder<WeekSelectTamble>& t);

 protected:
  void onEnable() override;

 private:
  void build();
  void refresh();
  engine::SceneObject& button(const std::string& name, engine::Vector3 at, engine::Vector2 size, engine::Color color,
                              const std::string& label, float fontSize);

  std::string difficulty_;
  std::vector<Row> rows_;
  std::array<engine::Ref<engine::SceneObject>, 3> difficultyButtons_;
  engine::Ref<engine::SceneObject> back_;
};

/// The season's end: its totals, and the way home.
class SeasonEndTamble : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> totalsText;

  static void describe(engine::meta::TypeBuilder<SeasonEndTamble>& t);

 protected:
  void onEnable() override;
};
