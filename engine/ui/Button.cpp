/*
 * Tints a graphic from a state worked out afresh out of interactable_, pressed_ and the event
 * system's selection. The state itself is not stored, so code that changes one of these inputs
 * must call refreshVisual() afterwards. A press sets pressed_ and takes the selection, a release
 * clears pressed_, and a click only raises onClick.
 */
#include "engine/ui/Button.h"

#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

void Button::setInteractable(bool on) {
  interactable_ = on;
  // Otherwise a press held now would show again as Pressed once the button is re-enabled.
  if (!on) pressed_ = false;
  refreshVisual();
}

bool Button::isSelected() const { return EventSystem::current().selected() == &sceneObject(); }

Button::State Button::state() const {
  if (!interactable_) return State::Disabled;
  // Tested before selection because a press also selects the button, which would hide the pressed
  // colour.
  if (pressed_) return State::Pressed;
  if (isSelected()) return State::Selected;
  return State::Normal;
}

Color Button::stateColor() const {
  switch (state()) {
    case State::Pressed:
      return pressedColor;
    case State::Selected:
      return selectedColor;
    case State::Disabled:
      return disabledColor;
    case State::Normal:
      break;
  }
  return normalColor;
}

Graphic* Button::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return getComponent<Graphic>();
}

void Button::refreshVisual() {
  if (Graphic* g = graphic()) g->setTint(activeAndEnabled() ? stateColor() : Color::white());
}

void Button::onPointerPress(PointerEventData&) {
  if (!interactable_ || !activeAndEnabled()) return;
  pressed_ = true;
  EventSystem::current().setSelected(&sceneObject());
  refreshVisual();
}

void Button::onPointerRelease(PointerEventData&) {
  // Unconditional, so a button disabled while held does not stay pressed.
  pressed_ = false;
  refreshVisual();
}

void Button::onPointerClick(PointerEventData&) {
  if (!interactable_ || !activeAndEnabled()) return;
  onClick.invoke();
}

void Button::onEnable() { refreshVisual(); }

void Button::onDisable() {
  pressed_ = false;
  // Sets white directly, whatever activeAndEnabled() answers at this point.
  if (Graphic* g = graphic()) g->setTint(Color::white());
}

void Button::describe(meta::TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable_)
      .field("onClick", &Button::onClick)
      .field("targetGraphic", &Button::targetGraphic)
      .field("normalColor", &Button::normalColor)
      .field("pressedColor", &Button::pressedColor)
      .field("selectedColor", &Button::selectedColor)
      .field("disabledColor", &Button::disabledColor);
}

}  // namespace engine::ui
