#include "app/LoadingPanel.h"

#include "engine/codec/Describe.h"

namespace {
// A missing image is a gap in the authored panel, not a reason to fail every fixed tick.
void setFill(const engine::Ref<engine::ui::Image>& image, float amount) {
  if (engine::ui::Image* i = image.get()) i->setFillAmount(amount);
}
}  // namespace

void LoadingPanel::describe(engine::meta::TypeBuilder<LoadingPanel>& t) {
  t.field("load", &LoadingPanel::load)
      .field("load1", &LoadingPanel::load1)
      .field("load2", &LoadingPanel::load2)
      .field("load3", &LoadingPanel::load3)
      .field("fill", &LoadingPanel::fill);
}

void LoadingPanel::onStart() {
  fill = 0;
  setFill(load, 0);
  setFill(load1, 0);
  setFill(load2, 0);
  setFill(load3, 0);
}

void LoadingPanel::onFixedTick() {
  if (fill <= 1) {
    setFill(load1, fill);
  } else if (fill <= 2) {
    setFill(load1, 1);
    setFill(load2, fill - 1);
  } else if (fill <= 3) {
    setFill(load1, 1);
    setFill(load2, 1);
    setFill(load3, fill - 2);
  } else {
    return;  // beyond a full bar, or not a number: nothing to draw
  }
  setFill(load, fill / 3);
}
