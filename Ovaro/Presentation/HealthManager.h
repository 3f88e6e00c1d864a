#pragma once
// Makes health bars from one template under the objects they follow, at a fixed world size, and
// can hold every bar it made at one world rotation so bars stay level while their owners turn.
// A scene singleton: the manager that woke last holds `instance`.
#include <cstdint>
#include <memory>
#include <vector>

#include "Ovaro/Core/Singleton.h"
#include "Ovaro/Presentation/Health.h"
#include "engine/scene/Template.h"

namespace Ovaro {

class HealthManager : public Singleton<HealthManager> {
 public:
  /// The bar template; its root must carry an Ovaro.Health (next to a sprite renderer).
  std::shared_ptr<engine::Template> Source;
  /// Base local position of a new bar under its owner.
  engine::Vector3 position;
  /// Hold every listed bar at `rotationConstraint` on each frame tick.
  bool lockRotation = false;
  /// That world rotation, Euler angles in degrees; read once, when the scene starts.
  engine::Vector3 rotationConstraint;

  /// A new full bar of `Health` under `handler` at `position` + `offset`, hidden, whose world size is
  /// the template's own local size whatever the owner's scale. nullptr (and an error line) when the
  /// template is missing or has no Ovaro.Health.
  Health* CreateHealth(int32_t Health, engine::Vector3 offset, engine::Transform& handler);
  /// The same, then turned to the world rotation `rotation`.
  Health* CreateHealth(int32_t Health, engine::Vector3 offset, engine::Quaternion rotation, engine::Transform& handler);
  /// Drops a bar from the list if it is there.
  void Remove(Health& health);

  /// The bars made and not yet disabled, in the order they were made.
  [[nodiscard]] const std::vector<engine::Ref<Ovaro::Health>>& healths() const { return Healths; }

  static void describe(engine::meta::TypeBuilder<HealthManager>& t);

 protected:
  void onStart() override;
  void onTick() override;

 private:
  std::vector<engine::Ref<Ovaro::Health>> Healths;
  engine::Quaternion euler{0, 0, 0, 0};
};

}  // namespace Ovaro
