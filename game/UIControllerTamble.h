#pragma once
// The screens, panels, counters and lane buttons of the gameplay scene. Switches between the home,
// in-game and end screens, shows and hides the in-game panels, carries the sliders and the week
// label that the game controller fills, and turns every button press into a call on that
// controller. The scene holds exactly one.
#include <string>

#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ResultsTamble.h"
#include "game/TypeNote.h"

struct Song;

class UIControllerTamble : public engine::Behaviour {
 public:
  /// The scene's UI controller, published when the scene starts. Kept when the scene unloads: test it
  /// with the liveness test.
  static inline engine::Ref<UIControllerTamble> Instance;

  engine::Ref<engine::SceneObject> homeScreen;
  engine::Ref<engine::SceneObject> inGameScreen;
  engine::Ref<engine::SceneObject> endGameScreen;

 private:
  engine::Ref<engine::SceneObject> currentScreen;

 public:
  /// The lane buttons; their world positions also place the check points.
  engine::Ref<engine::SceneObject> left, up, down, right;
  engine::Ref<engine::SceneObject> buttonPanel;  // hidden while the next-week panel shows
  engine::Ref<engine::SceneObject> countPanel;   // hidden while the next-week panel shows
  engine::Ref<engine::SceneObject> nextWeekPanel;
  engine::Ref<engine::SceneObject> tapToPlayPanel;
  engine::Ref<engine::ui::Slider> noteMiss;  // value NotesMiss, maximum 4
  engine::Ref<engine::ui::Slider> notePass;  // value NotesPass, maximum the week's maxNote
  engine::Ref<engine::ui::Text> weekText;    // the week as the player counts it (weekName)

  engine::Ref<engine::SceneObject> continueButton;    // shown on the home screen when there is progress
  engine::Ref<engine::ui::Text> continueLabel;        // "Continue: Week 2"
  engine::Ref<engine::ui::Text> bestText;             // the home screen's line on the furthest week and best
  engine::Ref<engine::ui::Text> nextPlayText;         // on the tap-to-play panel: the week about to be played
  engine::Ref<ResultsTamble> nextWeekResults;         // the finished week's figures on the next-week panel
  engine::Ref<ResultsTamble> endResults;              // and on the end screen
  engine::Ref<engine::SceneObject> weekSelectScreen;  // the season's weeks (WeekSelectTamble)
  engine::Ref<engine::SceneObject> seasonScreen;      // "season cleared", after the last week's song

  /// Shows `screen`, then hides the screen opened before it.
  void OpenScreen(engine::SceneObject& screen);
  [[nodiscard]] engine::SceneObject* CurrentScreen() const { return currentScreen.get(); }
  void ShowNextWeek();
  void HidenNextWeek();

  // Button handlers, bound to the buttons in scene data.
  void OnClick_Start();
  void OnClick_NextWeek();
  void OnClick_TapToPlay();
  void OnClick_Restart();
  /// Plays on: the season's furthest unlocked week at the last difficulty; before any season
  /// progress, Classic's furthest week.
  void OnClick_Continue();
  /// Opens the week select.
  void OnClick_WeekSelect();
  /// The in-game screen with the tap-to-play panel for week `week`'s song at `difficulty`.
  void PlayWeek(int week, const std::string& difficulty);
  /// The same for a player's own song (kept alive by the caller while it plays).
  void PlaySong(const Song& song, const std::string& difficulty);
  /// Fills the home screen's continue button and best line from the player's progress.
  void ShowProgress();
  void OnClick_Left();
  void OnClick_Up();
  void OnClick_Down();
  void OnClick_Right();

  /// The lane button of a lane.
  [[nodiscard]] engine::Ref<engine::SceneObject> laneButton(TypeNote lane) const;

  static void describe(engine::meta::TypeBuilder<UIControllerTamble>& t);

 protected:
  void onStart() override;

 private:
  void showTapToPlay();
  void showResults(const engine::Ref<ResultsTamble>& results);
};
