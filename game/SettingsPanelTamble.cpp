/*
 * Shows the two settings and writes each change straight through to SettingsTamble. A click
 * changes the shared settings object, saves it, redraws the control and then emits a transcript
 * line. The panel keeps no copy of either value, so the settings object stays the one source for
 * what is shown.
 */
#include "game/SettingsPanelTamble.h"

#include <string>

#include "engine/codec/Describe.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"
#include "game/SettingsTamble.h"

void SettingsPanelTamble::describe(engine::meta::TypeBuilder<SettingsPanelTamble>& t) {
  t.field("vibrationLook", &SettingsPanelTamble::vibrationLook)
      .field("offsetText", &SettingsPanelTamble::offsetText)
      .field("offsetStepMs", &SettingsPanelTamble::offsetStepMs)
      .method("OnClick_Vibration", &SettingsPanelTamble::OnClick_Vibration)
      .method("OnClick_OffsetDown", &SettingsPanelTamble::OnClick_OffsetDown)
      .method("OnClick_OffsetUp", &SettingsPanelTamble::OnClick_OffsetUp);
}

// Reads both values again whenever the panel is enabled, since calibration can change the offset
// elsewhere.
void SettingsPanelTamble::onEnable() {
  vibrationLook.show(SettingsTamble::instance().vibration);
  showOffset();
}

void SettingsPanelTamble::moveOffset(int ms) {
  SettingsTamble& s = SettingsTamble::instance();
  // The setter clamps, so a step up from 400 ms stays at 400. The label and the transcript below
  // therefore use the stored value, not the requested one.
  s.setAudioOffsetMs(s.audioOffsetMs + ms);
  SettingsTamble::Save();
  showOffset();
  engine::Transcript::emit("setting", {{"audioOffsetMs", s.audioOffsetMs}});
}

void SettingsPanelTamble::showOffset() {
  if (offsetText)
    offsetText->text = "Audio offset: " + std::to_string(SettingsTamble::instance().audioOffsetMs) + " ms";
}

void SettingsPanelTamble::OnClick_Vibration() {
  SettingsTamble& s = SettingsTamble::instance();
  s.vibration = !s.vibration;
  // Saved now: a phone may kill the app before it quits.
  SettingsTamble::Save();
  vibrationLook.show(s.vibration);
  engine::Transcript::emit("switch", {{"vibration", s.vibration}});
}
