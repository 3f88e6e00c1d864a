#include "game/Register.h"

#include "engine/meta/Meta.h"
#include "game/AutoplayTamble.h"
#include "game/GameControllerTamble.h"
#include "game/KeyBindingTamble.h"
#include "game/NoteTamble.h"
#include "game/PlayRecord.h"
#include "game/SettingsTamble.h"
#include "game/UIControllerTamble.h"

namespace game {
void registerTypes() {
  using engine::meta::registerType;
  registerType<AutoplayTamble>("AutoplayTamble");
  registerType<Week>("Week");
  registerType<GameControllerTamble>("GameControllerTamble");
  registerType<KeyBinding>("KeyBinding");
  registerType<KeyBindingTamble>("KeyBindingTamble");
  registerType<NoteTamble>("NoteTamble");
  registerType<UIControllerTamble>("UIControllerTamble");
  registerType<SettingsTamble>("SettingsTamble");
}
}  // namespace game
