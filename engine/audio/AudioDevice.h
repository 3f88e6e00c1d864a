#pragma once
// Where the mix goes. A device pulls stereo frames from the mixer: the desktop's sound card from
// its own thread, the headless device from the main thread in step with the world's clock. Every
// playback request of the engine's audio passes the device too, so a headless run can keep them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/History.h"

namespace engine {

class AudioMixer;

/// One request made of an audio source, as it is made.
struct AudioRequest {
  enum class Kind { OneShot, Play, Stop, Mute };
  Kind kind = Kind::OneShot;
  std::string_view source;  // the source's object name
  std::string_view clip;    // empty for Stop and Mute
  float volume = 1;         // the one-shot's volume scale, or the source's volume
  bool mute = false;        // Mute: the new flag
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// Begins pulling from `mixer`. A device with a thread of its own starts it here.
  virtual void start(std::shared_ptr<AudioMixer> mixer) = 0;
  /// Stops pulling; once it returns the device no longer touches the mixer.
  virtual void stop() = 0;
  /// Main thread, at the end of every frame, with the real seconds since the last call: devices
  /// without a thread of their own render here.
  virtual void frame(double realSeconds) { (void)realSeconds; }
  /// Main thread: a request made of an audio source. Must not keep the views.
  virtual void request(const AudioRequest& r) { (void)r; }
  /// How late, in seconds, what the device is given is heard, as the platform reports it (the
  /// output's own buffers and hardware); 0 where it reports nothing.
  [[nodiscard]] virtual double outputLatencySeconds() const { return 0; }
};

/// The device of headless runs and tests: it follows the world's clock (so voices end on time and
/// the request ring never fills), can keep what it rendered, records the latest requests, and
/// renders offline on demand. Sound that nobody keeps is not mixed: the voices only move on in
/// time, which is most of what a headless frame would otherwise cost.
class HeadlessAudioDevice final : public AudioDevice {
 public:
  struct Recorded {
    AudioRequest::Kind kind;
    std::string source, clip;
    float volume;
    bool mute;
    double time;  // real time of the world when it was made
  };

  void start(std::shared_ptr<AudioMixer> mixer) override;
  void stop() override;
  void frame(double realSeconds) override;
  void request(const AudioRequest& r) override;

  /// The latest requests (a long run keeps only the most recent thousands).
  [[nodiscard]] const std::vector<Recorded>& requests() const { return requests_.items(); }
  [[nodiscard]] uint64_t requestCount() const { return requests_.total(); }
  void clearRequests() { requests_.clear(); }

  /// Whether frame() renders (on by default). Off, sound only moves when render() is called.
  void setFollowClock(bool on) { followClock_ = on; }
  /// Whether frame() keeps what it renders in captured() (off by default: a long run would grow it).
  void setCapture(bool on) { capture_ = on; }
  /// Whether frame() mixes even when nothing keeps the sound (off by default; render() and
  /// capture always mix). What plays, and when, is the same either way.
  void setMixUnheard(bool on) { mixUnheard_ = on; }
  [[nodiscard]] const std::vector<float>& captured() const { return captured_; }
  void clearCaptured() { captured_.clear(); }

  /// Renders `seconds` of the mix now and returns it, stereo interleaved.
  std::vector<float> render(double seconds);

 private:
  void renderInto(size_t frames, std::vector<float>* keep);

  std::shared_ptr<AudioMixer> mixer_;
  History<Recorded> requests_{512};
  std::vector<float> captured_;
  std::vector<float> scratch_;
  double owed_ = 0;  // fractional frames carried between calls
  bool followClock_ = true;
  bool capture_ = false;
  bool mixUnheard_ = false;
};

}  // namespace engine
