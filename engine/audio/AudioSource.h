#pragma once
// An audio source: a component that plays clips through the world's mixer. It carries fourteen
// settings; the stereo mixer honours the clip, mixer group (volume and mute), mute, loop, priority
// (which voice gives way when all are busy), volume, pitch and stereo pan. The bypass flags,
// play-on-awake aside, spatial blend and reverb zone mix have nothing to act on in a stereo mix:
// they are kept and read back as set, so authored data survives a round trip.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

namespace meta {
template <class T>
class TypeBuilder;
}
class AudioSystem;

class AudioSource final : public Component {
 public:
  ~AudioSource() override;

  // ---- settings (ranges are clamped; a value that is not a number reads as the default) ---------
  [[nodiscard]] const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void setClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  [[nodiscard]] const std::shared_ptr<AudioMixerGroup>& output() const { return output_; }
  void setOutput(std::shared_ptr<AudioMixerGroup> group);
  /// Takes effect at once, on voices already playing too; muted voices go on in silence.
  [[nodiscard]] bool mute() const { return mute_; }
  void setMute(bool mute);
  [[nodiscard]] bool bypassEffects() const { return bypassEffects_; }
  void setBypassEffects(bool v) { bypassEffects_ = v; }
  [[nodiscard]] bool bypassListenerEffects() const { return bypassListenerEffects_; }
  void setBypassListenerEffects(bool v) { bypassListenerEffects_ = v; }
  [[nodiscard]] bool bypassReverbZones() const { return bypassReverbZones_; }
  void setBypassReverbZones(bool v) { bypassReverbZones_ = v; }
  /// Plays the clip when the source is enabled (at the end of that frame).
  [[nodiscard]] bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool v) { playOnAwake_ = v; }
  [[nodiscard]] bool loop() const { return loop_; }
  void setLoop(bool loop);
  /// 0 (most important) to 256 (least).
  [[nodiscard]] int priority() const { return priority_; }
  void setPriority(int priority);
  [[nodiscard]] float volume() const { return volume_; }  // 0..1
  void setVolume(float volume);
  [[nodiscard]] float pitch() const { return pitch_; }  // 0..3, the playback rate
  void setPitch(float pitch);
  [[nodiscard]] float stereoPan() const { return stereoPan_; }  // -1 left .. 1 right
  void setStereoPan(float pan);
  [[nodiscard]] float spatialBlend() const { return spatialBlend_; }  // 0 (2D) .. 1 (3D)
  void setSpatialBlend(float v);
  [[nodiscard]] float reverbZoneMix() const { return reverbZoneMix_; }  // 0 .. 1.1
  void setReverbZoneMix(float v);

  // ---- playback -----------------------------------------------------------------------------------
  /// Plays `clip` once at `volumeScale` times the source's volume, beside whatever the source
  /// already plays (quick cues overlap).
  void playOnce(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  /// Plays the source's own clip from the start (looping when `loop` is set).
  void play() { play(0.0); }
  /// Plays the source's own clip from `startSeconds` into it (wrapped round it when looping): music
  /// that must join a beat already under way.
  void play(double startSeconds);
  /// Stops the source's own clip; one-shots play out.
  void stop();
  /// Whether the source's own clip is playing.
  [[nodiscard]] bool isPlaying() const;

  static void describe(meta::TypeBuilder<AudioSource>& t);

 protected:
  void onWake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class AudioSystem;
  void sanitize();
  void sync();
  bool ready(const char* what) const;

  std::shared_ptr<AudioClip> clip_;
  std::shared_ptr<AudioMixerGroup> output_;
  bool mute_ = false;
  bool bypassEffects_ = false;
  bool bypassListenerEffects_ = false;
  bool bypassReverbZones_ = false;
  bool playOnAwake_ = true;
  bool loop_ = false;
  int priority_ = 128;
  float volume_ = 1;
  float pitch_ = 1;
  float stereoPan_ = 0;
  float spatialBlend_ = 0;
  float reverbZoneMix_ = 1;

  AudioSystem* system_ = nullptr;
  AudioChannel channel_;
  bool awakePending_ = false;
};

}  // namespace engine
