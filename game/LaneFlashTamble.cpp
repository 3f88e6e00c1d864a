/*
 * Fades a lane's image out after a flash. Waking publishes the component and hides the images; the
 * static Flash reaches it through Instance, stamps the lane's start time and shows its image; each
 * tick then works out the alpha from the time passed and hides the image once the fade ends.
 */
#include "game/LaneFlashTamble.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/codec/Describe.h"
#include "engine/core/ProcessState.h"

namespace {
const engine::ProcessReset kResetLaneFlash{[] { LaneFlashTamble::Instance = {}; }};
}  // namespace

void LaneFlashTamble::describe(engine::meta::TypeBuilder<LaneFlashTamble>& t) {
  t.field("left", &LaneFlashTamble::left)
      .field("up", &LaneFlashTamble::up)
      .field("down", &LaneFlashTamble::down)
      .field("right", &LaneFlashTamble::right)
      .field("seconds", &LaneFlashTamble::seconds);
}

engine::Ref<engine::ui::Image> LaneFlashTamble::image(int lane) const {
  switch (static_cast<TypeNote>(lane)) {
    case TypeNote::Left:
      return left;
    case TypeNote::Up:
      return up;
    case TypeNote::Down:
      return down;
    case TypeNote::Right:
      return right;
  }
  return {};
}

void LaneFlashTamble::onWake() {
  Instance = this;
  for (int i = 0; i < kLaneCount; ++i)
    if (engine::Ref<engine::ui::Image> img = image(i)) {
      // Read before a fade overwrites it: onTick scales from this value, not from the current
      // alpha.
      alpha_[static_cast<size_t>(i)] = img->color.a;
      img->sceneObject().setActive(false);
    }
}

void LaneFlashTamble::Flash(TypeNote lane) {
  // A phone, or a browser with a vibrator, vibrates instead.
  if (engine::Application::platform() != "desktop" || !Instance.alive()) return;
  const auto i = static_cast<size_t>(lane);
  // A negative lane became a huge size_t, so this one test rejects both ends.
  if (i >= kLaneCount) return;
  Instance->flashedAt_[i] = engine::World::current().time().realTime;
  if (engine::Ref<engine::ui::Image> img = Instance->image(static_cast<int>(i))) img->sceneObject().setActive(true);
}

void LaneFlashTamble::onTick() {
  const double now = engine::World::current().time().realTime;
  for (int i = 0; i < kLaneCount; ++i) {
    const auto k = static_cast<size_t>(i);
    engine::Ref<engine::ui::Image> img = image(i);
    if (!img || flashedAt_[k] < 0) continue;
    // The share still to fade: 0.09 s into a 0.18 s flash leaves 0.5, half the authored alpha. The
    // 0.01 floor prevents division by zero.
    const double left = 1 - (now - flashedAt_[k]) / std::max(0.01f, seconds);
    if (left <= 0) {
      flashedAt_[k] = -1;
      img->sceneObject().setActive(false);
      continue;
    }
    img->color.a = alpha_[k] * static_cast<float>(left);
  }
}
