#pragma once
// Scene components that mute their own object's audio source after a switch: AudioState follows
// the sound switch, MusicState the music switch. Both listen only while enabled. (Global names:
// they sit in scenes beside the game's own components.)
#include "Ovaro/Audio/Audio.h"
#include "engine/core/Behaviour.h"

class AudioState : public engine::Behaviour {
 public:
  /// The audio source of this object, looked up on first use (and again if it was destroyed).
  engine::AudioSource* src();
  void Audio_OnSoundStateChanged(bool obj);

  static void describe(engine::meta::TypeBuilder<AudioState>& t);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Ref<engine::AudioSource> _src;
  Ovaro::AudioStateEvent::Id subscription_ = 0;
  bool warned_ = false;
};

class MusicState : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> src;
  /// Named after the sound handler, but it listens to the music switch.
  void Audio_OnSoundStateChanged(bool obj);

  static void describe(engine::meta::TypeBuilder<MusicState>& t);

 protected:
  void onEnable() override;
  void onDisable() override;
  /// Takes this object's source and applies the stored music switch to every music source.
  void onStart() override;

 private:
  Ovaro::AudioStateEvent::Id subscription_ = 0;
};
