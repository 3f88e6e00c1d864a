#pragma once
// The game's part of the settings panel: the vibration switch and the audio offset, both kept in
// SettingsTamble and saved the moment they change. The offset moves in steps of 10 ms either way.
#include "engine/core/World.h"
#include "game/ToggleLook.h"

class SettingsPanelTamble : public engine::Behaviour {
 public:
  ToggleLook vibrationLook;
  engine::Ref<engine::ui::Text> offsetText;  // "Audio offset: 30 ms"
  int offsetStepMs = 10;

  void OnClick_Vibration();
  void OnClick_OffsetDown() { moveOffset(-offsetStepMs); }
  void OnClick_OffsetUp() { moveOffset(offsetStepMs); }

  static void describe(engine::meta::TypeBuilder<SettingsPanelTamble>& t);

 protected:
  void onEnable() override;

 private:
  void moveOffset(int ms);
  void showOffset();
};
