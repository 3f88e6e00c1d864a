/*
 * Links scene audio sources to the switch events: enabling subscribes a handler, disabling removes
 * it by the stored id. MusicState also applies the stored switch at start, while AudioState
 * changes its source only when a notification comes.
 */
#include "Ovaro/Audio/AudioState.h"

#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using Ovaro::Audio;

engine::AudioSource* AudioState::src() {
  if (!_src.alive()) _src = engine::Ref<engine::AudioSource>(getComponent<engine::AudioSource>());
  return _src.get();
}

void AudioState::Audio_OnSoundStateChanged(bool obj) {
  engine::AudioSource* s = src();
  if (!s) {
    // One warning per component, however often the switch changes.
    if (!warned_) engine::DebugLog::warning("[Audio] AudioState on '" + name() + "' has no audio source to mute");
    warned_ = true;
    return;
  }
  s->setMute(!obj);
}

void AudioState::onEnable() {
  subscription_ = Audio::onSoundStateChanged.subscribe([this](bool on) { Audio_OnSoundStateChanged(on); });
}

void AudioState::onDisable() { Audio::onSoundStateChanged.unsubscribe(subscription_); }

void AudioState::describe(engine::meta::TypeBuilder<AudioState>& t) {
  t.field("_src", &AudioState::_src, engine::meta::kPrivate);
}

// Does nothing while src is empty, as it can be before onStart.
void MusicState::Audio_OnSoundStateChanged(bool obj) {
  if (engine::AudioSource* s = src.get()) s->setMute(!obj);
}

void MusicState::onEnable() {
  subscription_ = Audio::onMusicStateChanged.subscribe([this](bool on) { Audio_OnSoundStateChanged(on); });
}

void MusicState::onDisable() { Audio::onMusicStateChanged.unsubscribe(subscription_); }

void MusicState::onStart() {
  // Set before LoadMusicState, because that call notifies this component's own handler, which
  // mutes through src.
  src = engine::Ref<engine::AudioSource>(getComponent<engine::AudioSource>());
  if (Audio* catalogue = Audio::instance().get()) catalogue->LoadMusicState();
}

void MusicState::describe(engine::meta::TypeBuilder<MusicState>& t) { t.field("src", &MusicState::src); }
