#pragma once
// Where the platform has no vibrator (the desktop), a pass's vibration shows as a short flash of
// its lane instead: the player sees which lane it was, and the picture stays still.
#include <array>

#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/ui/Image.h"
#include "game/TypeNote.h"

class LaneFlashTamble : public engine::Behaviour {
 public:
  /// The lanes' flash images, in lane order; drawn at their authored colour at the flash's height
  /// and hidden otherwise.
  engine::Ref<engine::ui::Image> left, up, down, right;
  float seconds = 0.18f;  // a flash fades out over this much real time

  /// The scene's flash, set when it wakes.
  static inline engine::Ref<LaneFlashTamble> Instance;

  /// The stand-in for a vibration of the lane's pass; nothing where a vibrator takes it.
  static void Flash(TypeNote lane);

  static void describe(engine::meta::TypeBuilder<LaneFlashTamble>& t);

 protected:
  void onWake() override;
  void onTick() override;

 private:
  [[nodiscard]] engine::Ref<engine::ui::Image> image(int lane) const;
  std::array<double, kLaneCount> flashedAt_{-1, -1, -1, -1};
  std::array<float, kLaneCount> alpha_{};  // each image's authored alpha
};
