/*
 * Registers the scheduler component and its nested data record with the engine's type registry
 * under fixed names.
 */
#include "Ovaro/Core/Register.h"

#include "Ovaro/Core/Delegate.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace ovaro_core {
void registerTypes() {
  using engine::meta::registerType;
  registerType<Ovaro::Scheduler>("Ovaro.Scheduler");
  registerType<Ovaro::Scheduler::Data>("Ovaro.Scheduler+Data");
}
}  // namespace ovaro_core
