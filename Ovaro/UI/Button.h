#pragma once
// The engine's UI button with three more events and two flags, for controls that react while held:
// `onPointerDown` when a press begins, `onPointerHover` on every frame tick while held, and
// `onPointerUp` on every frame tick while not held once the button has been clicked. The flags and
// events ignore the interactable state; only the base handling (visual state, click event) obeys it.
#include "engine/core/Event.h"
#include "engine/ui/Button.h"

namespace Ovaro::UI {

class Button : public engine::ui::Button {
 public:
  /// From a press until that pointer's release.
  bool isPointerDown = false;
  /// Set by the first completed click; only users of the class set it back.
  bool isClicked = false;

  // Saved with the scene (bindings in data) and open to listeners added in code.
  engine::Event onPointerDown;
  engine::Event onPointerUp;
  engine::Event onPointerHover;

  void OnPointerDown(engine::ui::PointerEventData& eventData);
  void OnPointerUp(engine::ui::PointerEventData& eventData);
  void OnPointerClick(engine::ui::PointerEventData& eventData);

  // The event system's pointer steps, in the order of a tap: press, release, click.
  void onPointerPress(engine::ui::PointerEventData& e) override { OnPointerDown(e); }
  void onPointerRelease(engine::ui::PointerEventData& e) override { OnPointerUp(e); }
  void onPointerClick(engine::ui::PointerEventData& e) override { OnPointerClick(e); }

  static void describe(engine::meta::TypeBuilder<Button>& t);

 protected:
  void onTick() override;
};

}  // namespace Ovaro::UI
