/*
 * Adds held and clicked flags to the engine's button. The pointer steps set the flags and pass the
 * event on to the base class, and the frame tick turns the flags into repeated events.
 */
#include "Ovaro/UI/Button.h"

#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace Ovaro::UI {

void Button::OnPointerDown(engine::ui::PointerEventData& eventData) {
  isPointerDown = true;
  // The flag is already set here, so listeners see the button as held.
  onPointerDown.invoke();
  engine::ui::Button::onPointerPress(eventData);
}

void Button::OnPointerUp(engine::ui::PointerEventData& eventData) {
  // No event is raised here; onPointerUp comes from onTick, and only once isClicked is set.
  isPointerDown = false;
  engine::ui::Button::onPointerRelease(eventData);
}

void Button::OnPointerClick(engine::ui::PointerEventData& eventData) {
  isClicked = true;
  engine::ui::Button::onPointerClick(eventData);
}

void Button::onTick() {
  // The two tests exclude each other: at most one event per tick.
  if (isClicked && !isPointerDown) onPointerUp.invoke();
  if (isPointerDown) onPointerHover.invoke();
}

void Button::describe(engine::meta::TypeBuilder<Button>& t) {
  using engine::meta::kNotSaved;
  t.base<engine::ui::Button>()
      .field("isPointerDown", &Button::isPointerDown, kNotSaved)
      .field("isClicked", &Button::isClicked, kNotSaved)
      .field("onPointerDown", &Button::onPointerDown)
      .field("onPointerUp", &Button::onPointerUp)
      .field("onPointerHover", &Button::onPointerHover);
}

}  // namespace Ovaro::UI
