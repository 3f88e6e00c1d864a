#include "game/SettingsTamble.h"

ENGINE_TYPE(SettingsTamble, "SettingsTamble");

void SettingsTamble::describe(engine::meta::TypeBuilder<SettingsTamble>& t) {
  t.field("vibration", &SettingsTamble::vibration);
}
