#pragma once
// Small behaviours that drive the framework demo scene (assets/scenes/FrameworkDemo.json): pooled
// eggs, bullets, impacts and damage labels handed out and returned, owners with health bars that
// walk and turn, and a hold button that switches to rapid fire and clears the field on release.
#include <cstdint>
#include <string>
#include <vector>

#include "Ovaro/Presentation/Health.h"
#include "Ovaro/UI/Button.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"
#include "engine/ui/Text.h"

namespace Ovaro::Demo {

/// Moves at `velocity` world units per second and puts itself back in its pool after `lifetime`
/// seconds of game time.
class Floater : public engine::Behaviour {
 public:
  engine::Vector3 velocity{0, 1.5f, 0};
  float lifetime = 2;

  [[nodiscard]] float age() const { return age_; }
  static void describe(engine::meta::TypeBuilder<Floater>& t);

 protected:
  void onEnable() override { age_ = 0; }
  void onTick() override;

 private:
  float age_ = 0;
};

/// Shows a damage amount as "-N" on the Text of its object or of its first child with one.
class DamageLabel : public engine::Behaviour {
 public:
  int32_t amount = 0;
  void setAmount(int32_t value);
  static void describe(engine::meta::TypeBuilder<DamageLabel>& t);
};

/// An owner of a health bar: walks between two points, rocks from side to side, takes hits.
class Walker : public engine::Behaviour {
 public:
  engine::Vector3 from{-3, 0, 0};
  engine::Vector3 to{3, 0, 0};
  /// Seconds for a walk there and back.
  float period = 4;
  /// Largest turn either way, in degrees.
  float rock = 20;
  int32_t fullHealth = 10;
  /// Added to the health manager's base position for this owner's bar.
  engine::Vector3 barOffset;
  /// Hit radius in world units at scale 1.
  float radius = 0.5f;

  /// Takes `damage` at `at`: the bar goes down, an impact and a damage display are handed out.
  void Hit(int32_t damage, engine::Vector3 at);
  [[nodiscard]] Ovaro::Health* bar() const { return bar_.get(); }
  /// World radius of the owner (its radius times its largest world scale).
  [[nodiscard]] float worldRadius() const;
  /// Where the walk will have brought the owner `seconds` from now.
  [[nodiscard]] engine::Vector3 predicted(float seconds) const;

  /// The walkers that are active now.
  static const std::vector<engine::Ref<Walker>>& active() { return active_; }
  static void describe(engine::meta::TypeBuilder<Walker>& t);

 protected:
  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void onTick() override;

 private:
  engine::Ref<Ovaro::Health> bar_;
  float clock_ = 0;
  // no reset: a walker leaves the list when disabled, as every one is when its world ends
  static inline std::vector<engine::Ref<Walker>> active_;
};

/// Flies along its local +x and hits the first walker it reaches; back to its pool after a hit or
/// after `range` world units.
class Bullet : public engine::Behaviour {
 public:
  float speed = 9;
  float range = 12;
  int32_t damage = 1;
  static void describe(engine::meta::TypeBuilder<Bullet>& t);

 protected:
  void onEnable() override { travelled_ = 0; }
  void onTick() override;

 private:
  float travelled_ = 0;
};

/// Hands out pooled objects: an egg every `eggInterval` seconds, a bullet at the walkers in turn every
/// `fireInterval` (or `rapidInterval` while `rapid`), and every `collectInterval` seconds it collects
/// the oldest eggs early, keeping the young ones.
class PoolShowcase : public engine::Behaviour {
 public:
  float eggInterval = 0.5f;
  float fireInterval = 0.6f;
  float rapidInterval = 0.12f;
  float collectInterval = 4;
  engine::Vector3 gun{-5, 0, 0};
  float eggRow = -7.5f;
  float eggSpread = 4.5f;
  bool rapid = false;

  /// Every running pooled copy goes back at once.
  void ClearField();
  static void describe(engine::meta::TypeBuilder<PoolShowcase>& t);

 protected:
  void onTick() override;

 private:
  float eggClock_ = 0, fireClock_ = 0, collectClock_ = 0;
  size_t nextTarget_ = 0;
};

/// Listens to a press-aware button (bound in scene data): press starts rapid fire, holding counts,
/// the release clears the field and is reported once per click.
class HoldReporter : public engine::Behaviour {
 public:
  engine::Ref<Ovaro::UI::Button> button;
  engine::Ref<engine::ui::Text> status;
  engine::Ref<PoolShowcase> showcase;

  void OnPress();
  void OnHold();
  void OnRelease();
  static void describe(engine::meta::TypeBuilder<HoldReporter>& t);

 protected:
  void onTick() override;

 private:
  void show(const std::string& text);
  float held_ = 0;
  bool reportedHold_ = false;
};

}  // namespace Ovaro::Demo
