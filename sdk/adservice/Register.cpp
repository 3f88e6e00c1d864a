/*
 * Registers the ad service's settings type with the engine's meta registry under the name
 * "AdService.Settings".
 */
#include "sdk/adservice/Register.h"

#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"
#include "sdk/adservice/AdService.h"

namespace sdk_adservice {
void registerTypes() {
  using engine::meta::registerType;
  registerType<adservice::Settings>("AdService.Settings");
}
}  // namespace sdk_adservice
