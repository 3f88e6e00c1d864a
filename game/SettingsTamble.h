#pragma once
// The player's settings, kept between launches in "(SettingsTamble).ea" (saved by the save-on-exit
// hub, and at once when the player changes one, so that a killed app keeps it).
#include "Ovaro/File/Serializable.h"
#include "engine/meta/Meta.h"

class SettingsTamble : public Ovaro::Serializable<SettingsTamble> {
 public:
  bool vibration = true;  // whether a pass vibrates the phone

  static void describe(engine::meta::TypeBuilder<SettingsTamble>& t);
};
