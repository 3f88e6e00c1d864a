#pragma once
// The audio catalogue: which clip answers which cue, how the two persistent sources (sound effects
// and background music) are set up, and the player's sound and music switches. A configuration
// asset, assets/Resources/Audio.json; the first AudioInitiator to wake initialises it once, which
// makes the two sources. From then on any code plays a cue with Audio::Play(key).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Ovaro/Core/Singleton.h"
#include "Ovaro/File/Serializable.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/meta/EnumNames.h"
#include "engine/meta/Meta.h"

namespace Ovaro {

/// The cue keys.
enum class AudioList : int32_t { Victory = 0, Btn = 1, Left = 2, Up = 3, Down = 4, Right = 5, Miss = 6 };
/// Names the two sources in authored data; no operation takes it.
enum class AudioCategory : int32_t { SoundEffect = 0, BackgroundMusic = 1 };

/// One catalogue entry: the clip played for a cue.
struct AudioInfo {
  AudioList key = AudioList::Btn;
  std::shared_ptr<engine::AudioClip> clip;

  /// The authoring check when a clip is assigned: every clip is accepted.
  bool AutoSetName(const std::shared_ptr<engine::AudioClip>& clip);
  static void describe(engine::meta::TypeBuilder<AudioInfo>& t);
};

/// How one audio source is set up; applied field by field, in this order.
struct AudioSetting {
  std::shared_ptr<engine::AudioClip> audioClip;
  std::shared_ptr<engine::AudioMixerGroup> output;
  bool mute = false;
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
  bool playOnAwake = true;
  bool loop = false;
  int32_t priority = 128;
  float volume = 1.0f;
  float pitch = 1.0f;
  float stereoPan = 0.0f;
  float spatialBlend = 0.0f;
  float preverbZoneMix = 1.0f;  // the reverb zone mix

  static void describe(engine::meta::TypeBuilder<AudioSetting>& t);
};

/// A switch's notification: handlers take the switch's new state and are called in the order they
/// subscribed. A handler that throws is logged and the others still hear the change.
class AudioStateEvent {
 public:
  using Handler = std::function<void(bool)>;
  using Id = size_t;

  Id subscribe(Handler handler);
  void unsubscribe(Id id);
  [[nodiscard]] bool empty() const { return handlers_.empty(); }
  [[nodiscard]] size_t size() const { return handlers_.size(); }
  void invoke(bool state) const;
  void clear() { handlers_.clear(); }

 private:
  std::vector<std::pair<Id, Handler>> handlers_;
  Id next_ = 1;
};

class Audio : public ScriptableSingleton<Audio> {
 public:
  /// The player's switches, saved in "(Ovaro.Audio+Data).ea" by the save-on-exit hub.
  class Data : public Serializable<Data> {
   public:
    bool enableMusic = true;
    bool enableSound = true;
    static void describe(engine::meta::TypeBuilder<Data>& t);
  };

  /// The authoring folder of the catalogue asset; the run time never reads it.
  static constexpr const char* defaultResourcePath = "Assets/Ovaro/Audio/Resources/";

  std::vector<AudioInfo> audioList;
  AudioSetting soundSetting;
  AudioSetting musicSetting;

  /// The two sources, made by the initialisation; they live for the rest of the run.
  static inline engine::Ref<engine::AudioSource> soundEffect;
  static inline engine::Ref<engine::AudioSource> backgroundMusic;

  static inline AudioStateEvent onSoundStateChanged;
  static inline AudioStateEvent onMusicStateChanged;

  /// Plays the first entry of `key` once on the sound-effect source at `volume` times its volume,
  /// beside cues already playing. A key without an entry plays nothing and logs nothing. Does not
  /// read the sound switch: a muted source swallows the cue.
  static void Play(AudioList key, float volume = 1.0f);
  /// "Dragon's Bullet" -> "DragonBullet", "9lives" -> "_9lives".
  static std::string GetKey(std::string_view input);

  /// Makes "SOUND EFFECT" and "BACKGROUND MUSIC", applies their settings and keeps them across
  /// scene loads. Never starts the music itself: a source with a clip and play-on-awake starts as
  /// the engine's sources do.
  void OnInitialized() override;

  /// Mutes or unmutes the sound-effect source after the stored switch and tells the subscribers.
  void LoadSoundState();
  /// The same for the background-music source and the music switch.
  void LoadMusicState();
  /// Set a switch (even to the state it has) and apply it. Memory only until the hub saves.
  void ChangeSound(bool enabled);
  void ChangeMusic(bool enabled);
  void ToggleSound();
  void ToggleMusic();

  static void describe(engine::meta::TypeBuilder<Audio>& t);

  /// Forgets the loaded catalogue, its sources, the subscribers and the initialised mark, so that a
  /// test starts as a fresh process would.
  static void resetForTests();

 private:
  static void LoadSetting(engine::AudioSource& source, const AudioSetting& setting);

  bool music = false;  // authored; nothing reads it
};

}  // namespace Ovaro

// Authored data names the cues: {"key": "Left"}; numbers are read too.
ENGINE_ENUM_NAMES(Ovaro::AudioList, "Victory", "Btn", "Left", "Up", "Down", "Right", "Miss");
ENGINE_ENUM_NAMES(Ovaro::AudioCategory, "SoundEffect", "BackgroundMusic");
