/*
 * Registers the UI component types with the meta system under plain names without their namespace,
 * with UIElement and Graphic ahead of the widgets built on them; EventSystem, a service, is not
 * among them.
 */
#include "engine/ui/Register.h"

#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIElement.h"

namespace engine_ui {
void registerTypes() {
  using engine::meta::registerType;
  registerType<engine::ui::Canvas>("Canvas");
  registerType<engine::ui::UIElement>("UIElement");
  registerType<engine::ui::Graphic>("Graphic");
  registerType<engine::ui::Image>("Image");
  registerType<engine::ui::Text>("Text");
  registerType<engine::ui::Slider>("Slider");
  registerType<engine::ui::Button>("Button");
}
}  // namespace engine_ui
