#pragma once
// Keys for every screen. A KeyMenuTamble sits on a screen or panel and names its primary button
// (Enter and Space press it), its back button (Escape presses it) and the buttons that the arrows and
// Tab walk through. Of the menus that show, the one of the highest layer takes the keys (the latest
// shown on a tie). MenuKeysTamble reads the keys and draws the focus with `focusFrame` once a walking
// key has been pressed; Enter or Space then press the focused button, and a tap hides the focus.
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/meta/Meta.h"

class KeyMenuTamble : public engine::Behaviour {
 public:
  int layer = 0;                             // higher layers lie over lower ones
  engine::Ref<engine::SceneObject> primary;  // Enter, Space (when hidden: the first shown button)
  engine::Ref<engine::SceneObject> back;     // Escape
  // Walked by the arrows and Tab, in order; empty: every button of the menu, in screen order.
  std::vector<engine::Ref<engine::SceneObject>> buttons;
  bool lanes = false;  // the arrows play the lanes here: only Tab walks

  /// The walkable buttons that show now.
  void shownButtons(std::vector<engine::SceneObject*>& out) const;
  /// The menu that takes the keys now, or nullptr.
  static KeyMenuTamble* top();

  static void describe(engine::meta::TypeBuilder<KeyMenuTamble>& t);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // no reset: a menu leaves the list when disabled, as every one is when its world ends
  static inline std::vector<engine::Ref<KeyMenuTamble>> shown_;  // in the order they came up
  // A fresh process has none shown.
  static inline const engine::ProcessReset kShownReset{[] { shown_.clear(); }};
};

class MenuKeysTamble : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> focusFrame;  // four bars, placed around the focused button

  /// The button Enter would press: the one the player walked to, or the top menu's primary.
  [[nodiscard]] engine::SceneObject* focused() const;
  [[nodiscard]] bool focusShown() const { return showFocus_; }

  static void describe(engine::meta::TypeBuilder<MenuKeysTamble>& t);

 protected:
  void onTick() override;

 private:
  static engine::Ref<engine::SceneObject> primaryOf(const KeyMenuTamble& menu);
  void walk(const KeyMenuTamble& menu, int step);
  void drawFocus();

  engine::Ref<KeyMenuTamble> lastTop_;
  engine::Ref<engine::SceneObject> focus_;
  bool showFocus_ = false;
};
