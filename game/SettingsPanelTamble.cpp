/*
 * Connects the settings panel's buttons to the shared SettingsTamble record. Each press changes
 * the record, saves it, redraws the line or switch from it and reports the new value to the
 * transcript. The panel holds no copy of the values, so the record is the one source for what is
 * shown.
 */
#include "game/SettingsPanelTamble.h"

#include <fmt/format.h>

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
      .field("speedText", &SettingsPanelTamble::speedText)
      .method("OnClick_SpeedDown", &SettingsPanelTamble::OnClick_SpeedDown)
      .method("OnClick_SpeedUp", &SettingsPanelTamble::OnClick_SpeedUp)
      .method("OnClick_Vibration", &SettingsPanelTamble::OnClick_Vibration)
      .method("OnClick_OffsetDown", &SettingsPanelTamble::OnClick_OffsetDown)
      .method("OnClick_OffsetUp", &SettingsPanelTamble::OnClick_OffsetUp);
}

// Redraws everything on each enable, since the record can change while the panel is hidden, for
// instance through calibration.
void SettingsPanelTamble::onEnable() {
  vibrationLook.show(SettingsTamble::instance().vibration);
  showOffset();
  showSpeed();
}

void SettingsPanelTamble::moveSpeed(int ms) {
  SettingsTamble& s = SettingsTamble::instance();
  // The setter clamps: at 1600 ms a further step of 100 stays at 1600. The label and the
  // transcript therefore read the stored value back instead of using the sum.
  s.setNoteMs(s.noteMs + ms);
  SettingsTamble::Save();
  showSpeed();
  engine::Transcript::emit("setting", {{"noteMs", s.noteMs}});
}

void SettingsPanelTamble::showSpeed() {
  if (speedText)
    speedText->text = fmt::format("Scroll: notes {:.1f} s in sight", SettingsTamble::instance().noteSeconds());
}

void SettingsPanelTamble::moveOffset(int ms) {
  SettingsTamble& s = SettingsTamble::instance();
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
