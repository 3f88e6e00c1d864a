#pragma once
// The pause menu of a running week. Escape (a phone's back key), the small pause button and the loss
// of focus open it; while it or its countdown shows, the game's time stands still and no lane can be
// played. "Resume" counts down 3-2-1 in real time, the game still stopped, then play goes on;
// "Restart" drops the week and offers it again; "Home" drops it and goes home.
//
// The pause is held apart from the time scale (engine::Time::setPaused): a rewarded ad writes the
// scale to 0 and back to 1 on its own, so an ad that closes never ends a pause, and a pause that ends
// never ends an ad.
#include <cstdint>
#include <string_view>

#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/ui/Text.h"

class PauseMenuTamble : public engine::Behaviour {
 public:
  /// The scene's pause menu, published when it starts.
  static inline engine::Ref<PauseMenuTamble> Instance;

  engine::Ref<engine::SceneObject> pauseButton;     // shown while a week runs and the menu is closed
  engine::Ref<engine::SceneObject> menuPanel;       // holds the Resume, Restart and Home buttons
  engine::Ref<engine::SceneObject> countdownPanel;  // shows the countdown
  engine::Ref<engine::ui::Text> countdownText;
  int countdownFrom = 3;  // seconds of real time, one number each

  /// Opens the menu (reason: "button", "key", "focus"); nothing happens when no week runs.
  void Open(std::string_view reason);
  void OnClick_Pause();
  void OnClick_Resume();
  void OnClick_Restart();
  void OnClick_Home();

  /// The menu or its countdown shows.
  [[nodiscard]] bool isOpen() const { return holding_; }
  [[nodiscard]] bool counting() const { return counting_; }
  /// A week is being played: notes move, the pause button may show.
  [[nodiscard]] static bool weekRunning();

  static void describe(engine::meta::TypeBuilder<PauseMenuTamble>& t);

 protected:
  void onStart() override;
  void onTick() override;
  void onAppPause(bool paused) override;
  void onDisable() override;

 private:
  engine::Routine countDown();
  /// Ends the pause without a countdown (restart, home).
  void close(std::string_view choice);
  void release();

  engine::RoutineHandle countdown_;
  bool holding_ = false;
  bool counting_ = false;
  uint64_t countdownFrame_ = 0;
};
