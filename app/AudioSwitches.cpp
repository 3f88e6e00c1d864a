#include "app/AudioSwitches.h"

#include "Ovaro/Audio/Audio.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"

using Ovaro::Audio;

namespace {
void show(const engine::Ref<engine::ui::Text>& label, const engine::Ref<engine::ui::Image>& icon,
          const ToggleLook& look, const char* what, bool on) {
  if (look.track) {
    // The switch says on or off; the label names what it switches.
    if (engine::ui::Text* t = label.get()) t->text = what;
    look.show(on);
    return;
  }
  if (engine::ui::Text* t = label.get()) t->text = std::string(what) + (on ? ": on" : ": off");
  if (engine::ui::Image* i = icon.get()) i->color.a = on ? 1.0f : 0.35f;
}

// Returns null after logging when the catalogue is absent; each caller tests the result and leaves
// the switches as they are.
Audio* catalogue() {
  Audio* a = Audio::instance().get();
  if (!a) engine::DebugLog::error("AudioSwitches: the audio catalogue (assets/Resources/Audio.json) is missing");
  return a;
}
}  // namespace

void AudioSwitches::describe(engine::meta::TypeBuilder<AudioSwitches>& t) {
  t.field("soundLabel", &AudioSwitches::soundLabel)
      .field("musicLabel", &AudioSwitches::musicLabel)
      .field("soundIcon", &AudioSwitches::soundIcon)
      .field("musicIcon", &AudioSwitches::musicIcon)
      .field("soundLook", &AudioSwitches::soundLook)
      .field("musicLook", &AudioSwitches::musicLook)
      .method("OnClick_Sound", &AudioSwitches::OnClick_Sound)
      .method("OnClick_Music", &AudioSwitches::OnClick_Music);
}

void AudioSwitches::onWake() { Apply(); }

// Again once the scene's followers (AudioState, MusicState) are all enabled and listening.
void AudioSwitches::onStart() { Apply(); }

void AudioSwitches::Apply() {
  if (Audio* a = catalogue()) {
    a->LoadSoundState();
    a->LoadMusicState();
  }
}

void AudioSwitches::onEnable() {
  // The lambdas capture `this`, so the returned ids are kept for onDisable() to remove them; a
  // listener left behind could call a destroyed component.
  soundSubscription_ = Audio::onSoundStateChanged.subscribe([this](bool on) { ShowSound(on); });
  musicSubscription_ = Audio::onMusicStateChanged.subscribe([this](bool on) { ShowMusic(on); });
  // Draws the current state directly, so the labels are right before any change is announced.
  ShowSound(Audio::Data::instance().enableSound);
  ShowMusic(Audio::Data::instance().enableMusic);
}

void AudioSwitches::onDisable() {
  Audio::onSoundStateChanged.unsubscribe(soundSubscription_);
  Audio::onMusicStateChanged.unsubscribe(musicSubscription_);
}

// The player's switch is saved the moment it changes: a phone may kill the app, and a browser tab
// may be closed, without a quit for the save-on-exit hub to hear.
void AudioSwitches::OnClick_Sound() {
  if (Audio* a = catalogue()) a->ToggleSound();
  const bool saved = Audio::Data::Save();
  engine::Transcript::emit("switch", {{"sound", Audio::Data::instance().enableSound}, {"saved", saved}});
}

void AudioSwitches::OnClick_Music() {
  if (Audio* a = catalogue()) a->ToggleMusic();
  const bool saved = Audio::Data::Save();
  engine::Transcript::emit("switch", {{"music", Audio::Data::instance().enableMusic}, {"saved", saved}});
}

void AudioSwitches::ShowSound(bool on) { show(soundLabel, soundIcon, soundLook, "Sound", on); }
void AudioSwitches::ShowMusic(bool on) { show(musicLabel, musicIcon, musicLook, "Music", on); }
