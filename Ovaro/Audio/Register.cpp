/*
 * Ties the audio records and components to their registry names.
 */
#include "Ovaro/Audio/Register.h"

#include "Ovaro/Audio/Audio.h"
#include "Ovaro/Audio/AudioInitiator.h"
#include "Ovaro/Audio/AudioState.h"
#include "Ovaro/Audio/ExtTest.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace ovaro_audio {
void registerTypes() {
  using engine::meta::registerType;
  registerType<Ovaro::AudioInfo>("Ovaro.AudioInfo");
  registerType<Ovaro::AudioSetting>("Ovaro.AudioSetting");
  registerType<Ovaro::Audio>("Ovaro.Audio");
  // The plus sign marks the class nested in Audio. The same text appears in the name of the
  // switches' save file, so the two must agree.
  registerType<Ovaro::Audio::Data>("Ovaro.Audio+Data");
  registerType<Ovaro::AudioInitiator>("Ovaro.AudioInitiator");
  registerType<AudioState>("AudioState");
  registerType<MusicState>("MusicState");
  registerType<ExtTest>("ExtTest");
}
}  // namespace ovaro_audio
