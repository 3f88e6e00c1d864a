#pragma once
// The sound card: an SDL audio device at the mixer's rate, stereo float, with a small buffer, whose
// callback renders the mixer on SDL's audio thread (the mixer takes no lock there). A cue asked for in
// a frame is heard within that frame's end and one buffer.
#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace backends::sdl {

class SdlAudioDevice final : public engine::AudioDevice {
 public:
  static constexpr int kBufferFrames = 256;  // 5.3 ms at 48 kHz

  /// Opens the default output. Returns nullptr (and says why in `error`) when there is none.
  static std::unique_ptr<SdlAudioDevice> open(int sampleRate, std::string& error, int bufferFrames = kBufferFrames);
  ~SdlAudioDevice() override;

  void start(std::shared_ptr<engine::AudioMixer> mixer) override;
  void stop() override;
  /// Holds the card while the application is in the background; voices continue where they were.
  void setPaused(bool paused);

  [[nodiscard]] int bufferFrames() const { return bufferFrames_; }
  [[nodiscard]] int sampleRate() const { return sampleRate_; }
  /// Callbacks run so far (any thread).
  [[nodiscard]] uint64_t callbacks() const { return callbacks_.load(std::memory_order_relaxed); }

 private:
  SdlAudioDevice() = default;
  static void callback(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  int sampleRate_ = 0;
  int bufferFrames_ = 0;
  bool ownsSubsystem_ = false;
  std::shared_ptr<engine::AudioMixer> mixer_;  // written only while the device is paused or locked
  std::atomic<uint64_t> callbacks_{0};
};

}  // namespace backends::sdl
