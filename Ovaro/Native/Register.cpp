/*
 * Registers the sharing and vibration classes under fixed names; data that refers to them depends
 * on these strings, so keep them unchanged.
 */
#include "Ovaro/Native/Register.h"

#include "Ovaro/Native/Native.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace ovaro_native {
void registerTypes() {
  using engine::meta::registerType;
  registerType<Ovaro::Native>("Ovaro.Native");
  registerType<Ovaro::AndroidNative>("Ovaro.AndroidNative");
  registerType<Ovaro::iOSNative>("Ovaro.iOSNative");
  registerType<Ovaro::EditorNative>("Ovaro.EditorNative");
}
}  // namespace ovaro_native
