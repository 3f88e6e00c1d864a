#pragma once
// The loading panel of a background scene move: three segments filled one after another and one
// overall bar, drawn from `fill` (0 to 3 segments) on each fixed tick. The scene mover writes `fill`.
#include "engine/core/World.h"
#include "engine/ui/Image.h"

class LoadingPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> load;  // overall bar: fill / 3
  engine::Ref<engine::ui::Image> load1, load2, load3;
  float fill = 0;  // progress in segments, 0 to 3

  static void describe(engine::meta::TypeBuilder<LoadingPanel>& t);

 protected:
  void onStart() override;
  void onFixedTick() override;
};
