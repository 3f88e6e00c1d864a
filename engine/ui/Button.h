#pragma once
// A UI button. Its hit area is the UI elements on its object and its children (an Image, a Text);
// a tap runs press, release and click, and a click on an interactable button raises `onClick`
// (listeners bound in scene data first, then those added in code). The visual state tints the
// target graphic: normal, pressed, selected, or disabled when not interactable.
#include "engine/core/Event.h"
#include "engine/meta/EnumNames.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIElement.h"

namespace engine::ui {

class Button : public Component, public PointerPressHandler, public PointerReleaseHandler, public PointerClickHandler {
 public:
  enum class State : int { Normal = 0, Pressed = 1, Selected = 2, Disabled = 3 };

  Event onClick;
  /// The graphic that shows the visual state; empty: the first Graphic on the button's object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  [[nodiscard]] bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  /// A pointer is holding the button (pressed while interactable and not yet released).
  [[nodiscard]] bool isPressed() const { return pressed_; }
  [[nodiscard]] bool isSelected() const;
  [[nodiscard]] State state() const;
  /// The tint of the current state.
  [[nodiscard]] Color stateColor() const;
  /// The graphic that shows the state (targetGraphic, else the first Graphic on this object).
  [[nodiscard]] Graphic* graphic() const;
  /// Applies the state's tint to the graphic; the event system calls it when selection moves.
  void refreshVisual();

  // Pointer steps. Overriders call these to keep the button's own handling.
  void onPointerPress(PointerEventData& e) override;
  void onPointerRelease(PointerEventData& e) override;
  void onPointerClick(PointerEventData& e) override;

  static void describe(meta::TypeBuilder<Button>& t);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::Button::State, "Normal", "Pressed", "Selected", "Disabled");
