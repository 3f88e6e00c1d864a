/*
 * Connects the world's mixer to one audio device and drives that device from a Render-stage hook.
 * Each frame first starts the waiting play-on-awake sources, then hands the device the real time
 * elapsed. The mixer stays the same when the device is replaced.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"

namespace engine {
namespace {
AudioSystem::DeviceFactory& defaultFactory() {
  // no reset: the backend's audio device, chosen at start-up
  static AudioSystem::DeviceFactory f;
  return f;
}
}  // namespace

void AudioSystem::setDefaultDevice(DeviceFactory factory) { defaultFactory() = std::move(factory); }

AudioSystem::AudioSystem(World& world)
    : world_(world), mixer_(std::make_shared<AudioMixer>(kSampleRate)), lastRealTime_(world.time().realTime) {
  std::unique_ptr<AudioDevice> device;
  if (defaultFactory()) device = defaultFactory()();
  // Also covers a factory that returns null, so device_ is set from here on.
  if (!device) device = std::make_unique<HeadlessAudioDevice>();
  device_ = std::move(device);
  device_->start(mixer_);
  awake_.reserve(16);
  awakeScratch_.reserve(16);
  hook_ = world_.addHook(Stage::Render, [this] { endOfFrame(); });
}

AudioSystem::~AudioSystem() {
  world_.removeHook(hook_);
  device_->stop();
}

void AudioSystem::setDevice(std::unique_ptr<AudioDevice> device) {
  if (!device) return;
  // The old device stops before the new one starts because the mixer's ring allows a single
  // consumer.
  device_->stop();
  device_ = std::move(device);
  device_->start(mixer_);
}

void AudioSystem::playOnAwakeLater(AudioSource& source) { awake_.emplace_back(source); }

void AudioSystem::endOfFrame() {
  if (!awake_.empty()) {
    awakeScratch_.swap(awake_);  // play() may, through a device, make new requests
    // Sources queued while this loop runs land in awake_ and wait for the next frame.
    for (const Ref<AudioSource>& r : awakeScratch_) {
      AudioSource* s = r.get();
      if (!s || !s->awakePending_) continue;
      s->awakePending_ = false;
      if (s->activeAndEnabled() && s->playOnAwake() && s->clip()) s->play();
    }
    awakeScratch_.clear();
  }
  double now = world_.time().realTime;
  device_->frame(now - lastRealTime_);
  lastRealTime_ = now;
}

}  // namespace engine
