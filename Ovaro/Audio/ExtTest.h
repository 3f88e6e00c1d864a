#pragma once
// A test behaviour for the switches: applies both at start, shows the music switch on an image,
// and toggles the music with the A key.
#include <memory>

#include "Ovaro/Audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"

class ExtTest : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> testImg;
  engine::Ref<engine::ui::Image> musicImg;
  std::shared_ptr<engine::Sprite> enable;
  std::shared_ptr<engine::Sprite> disable;

  /// Shows `enable` on musicImg while the music switch is on, `disable` while it is off.
  void LoadMusicState(bool enabled);
  /// Fades testImg from opaque white to clear over one second. Nothing starts it.
  engine::Routine TestYield();

  static void describe(engine::meta::TypeBuilder<ExtTest>& t);

 protected:
  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void onTick() override;

 private:
  Ovaro::AudioStateEvent::Id subscription_ = 0;
};
