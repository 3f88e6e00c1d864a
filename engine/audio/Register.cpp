/*
 * Puts AudioSource into the type registry under its plain name; running it again changes nothing.
 */
#include "engine/audio/Register.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace engine_audio {
void registerTypes() {
  using engine::meta::registerType;
  registerType<engine::AudioSource>("AudioSource");
}
}  // namespace engine_audio
