#pragma once
// The browser's sound output on the audio thread: an AudioWorklet node plays what the game's mixer
// renders on the page's main thread, passed over in chunks that the worklet queues and drains. The
// page keeps only a few milliseconds queued (topped up each time the worklet says it took a block,
// and at each frame), so a cue is heard soon after it is asked for; when the main thread stalls the
// worklet plays silence, and the mixer is moved on by what was missed, so nothing old is played late.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace web {

class WebAudioDevice final : public engine::AudioDevice {
 public:
  /// Nullptr (and why in `error`) where the page has no AudioWorklet: the caller falls back to SDL's
  /// ScriptProcessor output.
  static std::unique_ptr<WebAudioDevice> open(int sampleRate, std::string& error);
  ~WebAudioDevice() override;

  void start(std::shared_ptr<engine::AudioMixer> mixer) override;
  void stop() override;
  void frame(double realSeconds) override;
  [[nodiscard]] double outputLatencySeconds() const override;
  /// Holds the output while the page is in the background.
  void setPaused(bool paused);

  /// The page's side: `frames` of interleaved stereo, rendered now; valid until the next call.
  const float* render(int frames);
  /// The page's side: the worklet missed `frames` (it played silence): the mixer moves on by them.
  void skip(int frames);

 private:
  WebAudioDevice() = default;
  std::shared_ptr<engine::AudioMixer> mixer_;
  std::vector<float> buffer_;
};

}  // namespace web
