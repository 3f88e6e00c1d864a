/*
 * Keeps one component's playback settings and turns them into calls on its mixer channel. Enabling
 * opens the channel and disabling closes it, so playback needs both system_ and channel_ to be
 * set. Volume, pan, pitch, mute and loop reach the mixer through sync(), while the clip and
 * priority travel with the play request itself. Plays, stops and mute changes are also reported to
 * the device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/meta/Meta.h"

namespace engine {
namespace {
// Infinity falls back along with NaN: an infinite pitch becomes 1, not the upper limit 3. The
// check comes first because std::clamp would hand a NaN straight back.
float clampOr(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}
}  // namespace

AudioSource::~AudioSource() = default;

void AudioSource::describe(meta::TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip_)
      .field("output", &AudioSource::output_)
      .field("mute", &AudioSource::mute_)
      .field("bypassEffects", &AudioSource::bypassEffects_)
      .field("bypassListenerEffects", &AudioSource::bypassListenerEffects_)
      .field("bypassReverbZones", &AudioSource::bypassReverbZones_)
      .field("playOnAwake", &AudioSource::playOnAwake_)
      .field("loop", &AudioSource::loop_)
      .field("priority", &AudioSource::priority_)
      .field("volume", &AudioSource::volume_)
      .field("pitch", &AudioSource::pitch_)
      .field("stereoPan", &AudioSource::stereoPan_)
      .field("spatialBlend", &AudioSource::spatialBlend_)
      .field("reverbZoneMix", &AudioSource::reverbZoneMix_)
      .method("Play", static_cast<void (AudioSource::*)()>(&AudioSource::play))
      .method("Stop", &AudioSource::stop);
}

void AudioSource::setOutput(std::shared_ptr<AudioMixerGroup> group) {
  output_ = std::move(group);
  sync();
}
void AudioSource::setMute(bool mute) {
  mute_ = mute;
  sync();
  if (system_) system_->request({AudioRequest::Kind::Mute, name(), {}, volume_, mute});
}
void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  sync();
}
// No sync() here, since ChannelMix has no priority; the new value goes along with the next play or
// playOnce.
void AudioSource::setPriority(int priority) { priority_ = std::clamp(priority, 0, 256); }
void AudioSource::setVolume(float volume) {
  volume_ = clampOr(volume, 0, 1, 1);
  sync();
}
void AudioSource::setPitch(float pitch) {
  pitch_ = clampOr(pitch, 0, 3, 1);
  sync();
}
void AudioSource::setStereoPan(float pan) {
  stereoPan_ = clampOr(pan, -1, 1, 0);
  sync();
}
void AudioSource::setSpatialBlend(float v) { spatialBlend_ = clampOr(v, 0, 1, 0); }
void AudioSource::setReverbZoneMix(float v) { reverbZoneMix_ = clampOr(v, 0, 1.1f, 1); }

void AudioSource::sanitize() {
  // Scene data and copies write the fields directly; the same ranges hold for them.
  setPriority(priority_);
  volume_ = clampOr(volume_, 0, 1, 1);
  pitch_ = clampOr(pitch_, 0, 3, 1);
  stereoPan_ = clampOr(stereoPan_, -1, 1, 0);
  setSpatialBlend(spatialBlend_);
  setReverbZoneMix(reverbZoneMix_);
}

void AudioSource::sync() {
  if (!system_ || channel_.isNull()) return;
  // Without a group the factor is 1. A source at 0.5 in a group at 0.5 sends 0.25, and either mute
  // silences the channel. The group's values are copied at the moment of this call.
  float groupVolume = output_ ? output_->volume : 1.0f;
  bool groupMute = output_ && output_->mute;
  system_->mixer().setMix(channel_, {volume_ * groupVolume, stereoPan_, pitch_, mute_ || groupMute, loop_});
}

void AudioSource::onWake() { sanitize(); }

void AudioSource::onEnable() {
  system_ = &World::current().service<AudioSystem>();
  channel_ = system_->mixer().openChannel();
  if (channel_.isNull()) {
    DebugLog::warning("AudioSource on '" + name() + "': every mixer channel is in use; this source stays silent");
    return;
  }
  // Settings changed while there was no channel never reached the mixer, so the whole mix is sent
  // now.
  sync();
  // This flag, not the queue entry, decides whether the source starts. After enable, disable and
  // enable in one frame the queue holds the source twice; the first entry clears the flag and the
  // second is skipped.
  awakePending_ = true;
  system_->playOnAwakeLater(*this);
}

void AudioSource::onDisable() {
  // A disabled source falls silent, one-shots included, like a speaker switched off.
  awakePending_ = false;
  if (system_ && !channel_.isNull()) system_->mixer().closeChannel(channel_);
  // With a null handle sync, stop and isPlaying leave the mixer alone until the next onEnable;
  // system_ stays set.
  channel_ = {};
}

bool AudioSource::ready(const char* what) const {
  if (system_ && !channel_.isNull()) return true;
  DebugLog::warning(std::string("AudioSource on '") + name() + "': cannot " + what +
                    (activeAndEnabled() ? ": no mixer channel" : ": the source is not active and enabled"));
  return false;
}

void AudioSource::playOnce(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    DebugLog::warning("AudioSource on '" + name() + "': playOnce was given no clip");
    return;
  }
  if (!ready("play a one-shot")) return;
  system_->request({AudioRequest::Kind::OneShot, name(), clip->name, volumeScale, mute_});
  // The source's own volume is not multiplied in here, because the channel's mix already carries
  // it.
  system_->mixer().playOnce(channel_, clip, volumeScale, priority_);
}

void AudioSource::play(double startSeconds) {
  // Cleared before the clip check, so even a call that then gives up cancels the pending start on
  // awake.
  awakePending_ = false;
  if (!clip_) {
    DebugLog::warning("AudioSource on '" + name() + "': play without a clip");
    return;
  }
  if (!ready("play")) return;
  system_->request({AudioRequest::Kind::Play, name(), clip_->name, volume_, mute_});
  system_->mixer().play(channel_, clip_, priority_, startSeconds);
}

void AudioSource::stop() {
  awakePending_ = false;
  if (!system_ || channel_.isNull()) return;
  system_->request({AudioRequest::Kind::Stop, name(), {}, volume_, mute_});
  system_->mixer().stop(channel_);
}

bool AudioSource::isPlaying() const { return system_ && !channel_.isNull() && system_->mixer().isPlaying(channel_); }

}  // namespace engine
