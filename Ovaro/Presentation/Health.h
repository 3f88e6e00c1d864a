#pragma once
// A world-space health bar: a sprite whose material draws a fill from the float property `property`.
// Writing `health` feeds the fraction health / startHealth to the material, shows the bar only while
// it is partly filled (1 <= health < startHealth) and tells `onValueChanged`.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/meta/Meta.h"
#include "engine/render/SpriteRenderer.h"

namespace Ovaro {

class Health : public engine::Behaviour {
 public:
  /// The float property of the bar's material that receives the fill fraction.
  std::string property = "_Horizontal";
  /// Told the new value after every assignment of `health`, changed or not.
  std::function<void(int32_t)> onValueChanged;

  /// The sprite renderer on this object, looked up on first read and kept once found.
  engine::SpriteRenderer* spriteRenderer();

  [[nodiscard]] int32_t health() const { return _health; }
  /// The fill is not clamped: above startHealth it exceeds 1, with startHealth 0 it is not finite.
  void setHealth(int32_t value);
  [[nodiscard]] int32_t StartHealth() const { return startHealth; }

  /// A full bar of `Health`: startHealth, then health.
  void LoadHealth(int32_t Health);

  /// Forgets that the missing-manager warning was written (tests start from a fresh process state).
  static void resetForTests() { reportedNoManager_ = false; }

  static void describe(engine::meta::TypeBuilder<Health>& t);

 protected:
  /// Leaves the published health manager's list for good.
  void onDisable() override;

 private:
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
  int32_t startHealth = 0;
  int32_t _health = 0;
  bool reportedNoRenderer_ = false;
  static inline bool reportedNoManager_ = false;
};

}  // namespace Ovaro
