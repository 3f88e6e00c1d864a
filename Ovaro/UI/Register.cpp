/*
 * Registers the UI button type with the engine's meta system as Ovaro.UI.Button.
 */
#include "Ovaro/UI/Register.h"

#include "Ovaro/UI/Button.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace ovaro_ui {
void registerTypes() {
  using engine::meta::registerType;
  registerType<Ovaro::UI::Button>("Ovaro.UI.Button");
}
}  // namespace ovaro_ui
