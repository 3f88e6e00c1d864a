#pragma once
// The game's part of the settings panel: the vibration switch, the audio offset and the charted
// play's scroll speed, all kept in SettingsTamble and saved the moment they change. The offset moves
// in steps of 10 ms either way, the scroll speed in steps of 0.1 s of sight.
#include "engine/core/World.h"
#include "game/SettingsTamble.h"
#include "game/ToggleLook.h"

class SettingsPanelTamble : public engine::Behaviour {
 public:
  ToggleLook vibrationLook;
  engine::Ref<engine::ui::Text> offsetText;  // "Audio offset: 30 ms"
  int offsetStepMs = 10;
  engine::Ref<engine::ui::Text> speedText;  // "Scroll speed: 0.8 s": how long a note is in sight

  /// A longer sight is a slower scroll.
  void OnClick_SpeedDown() { moveSpeed(SettingsTamble::kNoteMsStep); }
  void OnClick_SpeedUp() { moveSpeed(-SettingsTamble::kNoteMsStep); }

  void OnClick_Vibration();
  void OnClick_OffsetDown() { moveOffset(-offsetStepMs); }
  void OnClick_OffsetUp() { moveOffset(offsetStepMs); }

  static void describe(engine::meta::TypeBuilder<SettingsPanelTamble>& t);

 protected:
  void onEnable() override;

 private:
  void moveOffset(int ms);
  void showOffset();
  void moveSpeed(int ms);
  void showSpeed();
};
