#pragma once
// The player's sound and music switches on screen: two buttons bound to OnClick_Sound and
// OnClick_Music flip them, and two labels show their state (the buttons' own click sounds follow
// the sound switch through AudioState). It applies the stored switches as soon as it wakes, before
// anything in its scene can sound: the first scene's music must not play for a frame when the
// player turned it off on an earlier launch; and again at scene start, for the scene's followers.
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ToggleLook.h"

class AudioSwitches : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> soundLabel;  // "Sound: on" / "Sound: off"
  engine::Ref<engine::ui::Text> musicLabel;  // "Music: on" / "Music: off"
  engine::Ref<engine::ui::Image> soundIcon;  // dimmed while the switch is off, unless it has a switch look
  engine::Ref<engine::ui::Image> musicIcon;
  ToggleLook soundLook;  // the switch drawn on the button
  ToggleLook musicLook;

  void OnClick_Sound();
  void OnClick_Music();

  static void describe(engine::meta::TypeBuilder<AudioSwitches>& t);

 protected:
  void onWake() override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void Apply();
  void ShowSound(bool on);
  void ShowMusic(bool on);

  size_t soundSubscription_ = 0;
  size_t musicSubscription_ = 0;
};
