/*
 * Sets up two lasting audio sources, plays cues on one of them and keeps both in step with the
 * player's switches. OnInitialized() makes the sources and copies the authored settings onto them;
 * until it has run, Play() finds no source and stays silent. A switch change is written to Data
 * first, then read back by LoadSoundState() or LoadMusicState(), which mutes the source and tells
 * the subscribers. The initialisation applies the authored mute, not the stored switch, so one of
 * those calls is needed before a saved choice takes effect.
 */
#include "Ovaro/Audio/Audio.h"

#include "Ovaro/Util/Key.h"
#include "engine/app/ResourceLoader.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Transcript.h"
#include "engine/core/World.h"
#include "engine/meta/EnumNames.h"
#include "engine/meta/Json.h"

namespace Ovaro {
namespace {
// Limits the missing-source warning to one per run, since cues can be asked for many times; both
// wordings in Play() share it.
bool warnedUninitialised = false;
}

// ---- records -------------------------------------------------------------------------------------

bool AudioInfo::AutoSetName(const std::shared_ptr<engine::AudioClip>& /*clip*/) { return true; }

void AudioInfo::describe(engine::meta::TypeBuilder<AudioInfo>& t) {
  t.field("key", &AudioInfo::key).field("clip", &AudioInfo::clip);
}

void AudioSetting::describe(engine::meta::TypeBuilder<AudioSetting>& t) {
  t.field("audioClip", &AudioSetting::audioClip)
      .field("output", &AudioSetting::output)
      .field("mute", &AudioSetting::mute)
      .field("bypassEffects", &AudioSetting::bypassEffects)
      .field("bypassListenerEffects", &AudioSetting::bypassListenerEffects)
      .field("bypassReverbZones", &AudioSetting::bypassReverbZones)
      .field("playOnAwake", &AudioSetting::playOnAwake)
      .field("loop", &AudioSetting::loop)
      .field("priority", &AudioSetting::priority)
      .field("volume", &AudioSetting::volume)
      .field("pitch", &AudioSetting::pitch)
      .field("stereoPan", &AudioSetting::stereoPan)
      .field("spatialBlend", &AudioSetting::spatialBlend)
      .field("preverbZoneMix", &AudioSetting::preverbZoneMix);
}

void Audio::Data::describe(engine::meta::TypeBuilder<Data>& t) {
  t.field("enableMusic", &Data::enableMusic).field("enableSound", &Data::enableSound);
}

void Audio::describe(engine::meta::TypeBuilder<Audio>& t) {
  t.field("music", &Audio::music, engine::meta::kPrivate)
      .field("audioList", &Audio::audioList)
      .field("soundSetting", &Audio::soundSetting)
      .field("musicSetting", &Audio::musicSetting)
      .staticField("soundEffect", &Audio::soundEffect)
      .staticField("backgroundMusic", &Audio::backgroundMusic);
}

// ---- events --------------------------------------------------------------------------------------

AudioStateEvent::Id AudioStateEvent::subscribe(Handler handler) {
  handlers_.emplace_back(next_, std::move(handler));
  // Ids count up from 1 and clear() does not restart them, so 0 can stand for no subscription and
  // an old id never matches a later handler.
  return next_++;
}

// An id that is 0, unknown or already removed matches nothing, so calling this twice does no harm.
void AudioStateEvent::unsubscribe(Id id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void AudioStateEvent::invoke(bool state) const {
  // The round is fixed here: if the first handler unsubscribes the second, the second is still
  // called this time, and a handler added meanwhile first hears the next change. What a handler
  // captured must therefore live until the round ends.
  auto copy = handlers_;  // a handler may subscribe or unsubscribe while the change is told
  for (const auto& [id, handler] : copy) {
    try {
      // An empty handler throws std::bad_function_call, which is caught and logged like any other
      // std::exception.
      handler(state);
    } catch (const std::exception& e) {
      // One broken listener must not leave the other sources unmuted.
      engine::DebugLog::error(std::string("[Audio] a switch listener failed: ") + e.what());
    }
  }
}

// ---- the catalogue -------------------------------------------------------------------------------

void Audio::Play(AudioList key, float volume) {
  Audio* catalogue = instance().get();
  if (!catalogue) return;
  for (const AudioInfo& entry : catalogue->audioList) {
    // The first entry with the key settles the call; every path below returns, so a later
    // duplicate is never played.
    if (entry.key != key) continue;
    // Looked up only after an entry matched, so a cue missing from the catalogue does not use up
    // the single warning.
    engine::AudioSource* source = soundEffect.get();
    if (!source) {
      if (!warnedUninitialised) {
        warnedUninitialised = true;
        engine::DebugLog::warning(
            std::string("[Audio] cue ") + engine::meta::enumName(key) +
            (IsInitialized ? " is silent: the sound-effect source was destroyed"
                           : " asked for before the catalogue was initialised: put an AudioInitiator in the first "
                             "scene"));
      }
      return;
    }
    // An entry without a clip is silent and does not fall through to a later entry of the same
    // key.
    if (!entry.clip) return;
    source->playOnce(entry.clip, volume);
    // Written for a muted source too, with the mute state beside the key, so a transcript tells a
    // muted cue from one never asked for.
    if (engine::Transcript::enabled())
      engine::Transcript::emit("cue", {{"key", engine::meta::enumName(key)}, {"muted", source->mute()}});
    return;
  }
}

std::string Audio::GetKey(std::string_view input) { return MakeKey(input); }

// Each run makes a new pair and points the static refs at it, so this relies on running once per
// process; a second run would leave the first pair persistent with no ref to it.
void Audio::OnInitialized() {
  ScriptableSingleton<Audio>::OnInitialized();
  engine::World& world = engine::World::current();
  engine::SceneObject& fx = world.make("SOUND EFFECT");
  soundEffect = engine::Ref<engine::AudioSource>(&fx.add<engine::AudioSource>());
  engine::SceneObject& bgm = world.make("BACKGROUND MUSIC");
  backgroundMusic = engine::Ref<engine::AudioSource>(&bgm.add<engine::AudioSource>());
  LoadSetting(*soundEffect, soundSetting);
  LoadSetting(*backgroundMusic, musicSetting);
  // Without these marks a scene load would take the sources away and Play() would fall silent.
  world.markPersistent(bgm);
  world.markPersistent(fx);
}

// Overwrites every property listed, so a field left out of the asset arrives as AudioSetting's
// default, such as priority 128 or volume 1.
void Audio::LoadSetting(engine::AudioSource& source, const AudioSetting& setting) {
  source.setClip(setting.audioClip);
  source.setOutput(setting.output);
  source.setMute(setting.mute);
  source.setBypassEffects(setting.bypassEffects);
  source.setBypassListenerEffects(setting.bypassListenerEffects);
  source.setBypassReverbZones(setting.bypassReverbZones);
  source.setPlayOnAwake(setting.playOnAwake);
  source.setLoop(setting.loop);
  source.setPriority(setting.priority);
  source.setVolume(setting.volume);
  source.setPitch(setting.pitch);
  source.setStereoPan(setting.stereoPan);
  source.setSpatialBlend(setting.spatialBlend);
  source.setReverbZoneMix(setting.preverbZoneMix);
}

// ---- the switches ----------------------------------------------------------------------------------

void Audio::LoadSoundState() {
  // Read once, so the source and the subscribers get the same state. The switch says "on" and the
  // source says "mute", hence the negation: `enableSound` false gives setMute(true), and handlers
  // receive false.
  const bool on = Data::instance().enableSound;
  if (engine::AudioSource* s = soundEffect.get()) s->setMute(!on);
  // Subscribers are told even when the source does not exist, as they may mute sources of their
  // own.
  if (!onSoundStateChanged.empty()) onSoundStateChanged.invoke(on);
}

void Audio::LoadMusicState() {
  const bool on = Data::instance().enableMusic;
  if (engine::AudioSource* s = backgroundMusic.get()) s->setMute(!on);
  if (!onMusicStateChanged.empty()) onMusicStateChanged.invoke(on);
}

// Stores before applying, because LoadSoundState() reads the value back from Data. There is no
// check for an unchanged value, so a sound handler that always calls this would recurse without
// end.
void Audio::ChangeSound(bool enabled) {
  Data::instance().enableSound = enabled;
  LoadSoundState();
}

void Audio::ChangeMusic(bool enabled) {
  Data::instance().enableMusic = enabled;
  LoadMusicState();
}

// Goes through ChangeSound(), so a toggle from true stores false, mutes the source and notifies
// with false.
void Audio::ToggleSound() { ChangeSound(!Data::instance().enableSound); }
void Audio::ToggleMusic() { ChangeMusic(!Data::instance().enableMusic); }

void Audio::resetForTests() {
  ScriptableSingleton<Audio>::resetForTests();
  // Drops the refs only; the objects are not destroyed here, and the switches in Data are not
  // touched.
  soundEffect.reset();
  backgroundMusic.reset();
  onSoundStateChanged.clear();
  onMusicStateChanged.clear();
  warnedUninitialised = false;
}
// A const at namespace scope is local to its source file, so the same name can be used elsewhere.
const engine::ProcessReset kResetForTests{&Audio::resetForTests};

}  // namespace Ovaro
