#include "game/SettingsPanelTamble.h"

#include "engine/app/Transcript.h"
#include "engine/meta/Meta.h"
#include "game/SettingsTamble.h"

ENGINE_TYPE(SettingsPanelTamble, "SettingsPanelTamble");

void SettingsPanelTamble::describe(engine::meta::TypeBuilder<SettingsPanelTamble>& t) {
  t.field("vibrationLook", &SettingsPanelTamble::vibrationLook)
      .method("OnClick_Vibration", &SettingsPanelTamble::OnClick_Vibration);
}

void SettingsPanelTamble::onEnable() { vibrationLook.show(SettingsTamble::instance().vibration); }

void SettingsPanelTamble::OnClick_Vibration() {
  SettingsTamble& s = SettingsTamble::instance();
  s.vibration = !s.vibration;
  // Saved now: a phone may kill the app before it quits.
  SettingsTamble::Save();
  vibrationLook.show(s.vibration);
  engine::Transcript::emit("switch", {{"vibration", s.vibration}});
}
