/*
 * Registers the animator component and its three data types by name, the data types under an
 * "Animator+" prefix and before the component.
 */
#include "engine/anim/Register.h"

#include "engine/anim/Animator.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace engine_anim {
void registerTypes() {
  using engine::meta::registerType;
  registerType<engine::AnimatorParameter>("Animator+Parameter");
  registerType<engine::AnimatorCondition>("Animator+Condition");
  registerType<engine::AnimatorState>("Animator+State");
  registerType<engine::Animator>("Animator");
}
}  // namespace engine_anim
