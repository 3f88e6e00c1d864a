/*
 * Binds two 2D collider classes to the type names "Collider2D" and "BoxCollider2D" when
 * registerTypes() is called.
 */
#include "engine/physics2d/Register.h"

#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"

namespace engine_physics2d {
void registerTypes() {
  using engine::meta::registerType;
  registerType<engine::Collider2D>("Collider2D");
  registerType<engine::BoxCollider2D>("BoxCollider2D");
}
}  // namespace engine_physics2d
