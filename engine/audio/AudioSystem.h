#pragma once
// The world's audio: one mixer at 48 kHz and the device it plays through. Made on first use by
// World::service<AudioSystem>(); the headless device is installed unless the program set a
// default device (the desktop's sound card) or a test sets another.
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class AudioSource;

class AudioSystem final : public Service {
 public:
  static constexpr int kSampleRate = 48000;
  using DeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;

  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  /// The device that worlds made from now on start with; an empty factory means headless.
  static void setDefaultDevice(DeviceFactory factory);

  [[nodiscard]] AudioMixer& mixer() { return *mixer_; }
  [[nodiscard]] const std::shared_ptr<AudioMixer>& sharedMixer() const { return mixer_; }
  [[nodiscard]] AudioDevice& device() { return *device_; }
  /// The headless device, when it is the one playing; nullptr otherwise.
  [[nodiscard]] HeadlessAudioDevice* headless() { return dynamic_cast<HeadlessAudioDevice*>(device_.get()); }
  /// Stops the old device and starts `device` on the same mixer; voices play on.
  void setDevice(std::unique_ptr<AudioDevice> device);

  /// A source's request, handed to the device.
  void request(const AudioRequest& r) { device_->request(r); }
  /// Plays the source's clip at the end of the frame if it is then still enabled, set to play on
  /// awake, has a clip and was neither played nor stopped meanwhile: settings applied right after
  /// the source is made, in the same frame, count.
  void playOnAwakeLater(AudioSource& source);

 private:
  void endOfFrame();

  World& world_;
  std::shared_ptr<AudioMixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  World::HookId hook_ = 0;
  std::vector<Ref<AudioSource>> awake_, awakeScratch_;
  double lastRealTime_ = 0;
};

}  // namespace engine
