/*
 * Registers the animation, health bar and demo component types with the engine's meta system, each
 * under a name given as a literal, so renaming a C++ class leaves its registered name as it was.
 */
#include "Ovaro/Presentation/Register.h"

#include "Ovaro/Presentation/Demo/FrameworkDemo.h"
#include "Ovaro/Presentation/Health.h"
#include "Ovaro/Presentation/HealthManager.h"
#include "Ovaro/Presentation/ImageAnimation.h"
#include "Ovaro/Presentation/MeshAnimation.h"
#include "Ovaro/Presentation/SimpleAnimation.h"
#include "Ovaro/Presentation/SpriteAnimation.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace ovaro_presentation {
void registerTypes() {
  using engine::meta::registerType;
  // This base is abstract, as OnFrameChange is pure virtual; the next three types derive from it.
  registerType<Ovaro::SimpleAnimation>("Ovaro.SimpleAnimation");
  registerType<Ovaro::ImageAnimation>("Ovaro.ImageAnimation");
  registerType<Ovaro::SpriteAnimation>("Ovaro.SpriteAnimation");
  registerType<Ovaro::MeshAnimation>("Ovaro.MeshAnimation");
  registerType<Ovaro::Health>("Ovaro.Health");
  registerType<Ovaro::HealthManager>("Ovaro.HealthManager");
  // The demo names leave out the outer namespace: Ovaro::Demo::Floater is registered as
  // Demo.Floater.
  registerType<Ovaro::Demo::Floater>("Demo.Floater");
  registerType<Ovaro::Demo::DamageLabel>("Demo.DamageLabel");
  registerType<Ovaro::Demo::Walker>("Demo.Walker");
  registerType<Ovaro::Demo::Bullet>("Demo.Bullet");
  registerType<Ovaro::Demo::PoolShowcase>("Demo.PoolShowcase");
  registerType<Ovaro::Demo::HoldReporter>("Demo.HoldReporter");
}
}  // namespace ovaro_presentation
