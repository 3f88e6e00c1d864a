#pragma once
// The game's part of the settings panel: the vibration switch (kept in SettingsTamble and saved the
// moment it changes).
#include "engine/core/World.h"
#include "game/ToggleLook.h"

class SettingsPanelTamble : public engine::Behaviour {
 public:
  ToggleLook vibrationLook;

  void OnClick_Vibration();

  static void describe(engine::meta::TypeBuilder<SettingsPanelTamble>& t);

 protected:
  void onEnable() override;
};
