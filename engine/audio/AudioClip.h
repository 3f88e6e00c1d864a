#pragma once
// A sound: decoded samples held in memory for the process. Loaded from WAV, OGG Vorbis or MP3 files
// under assets/ through Assets (a field names it as "sounds/left.wav" or {"asset": "sounds/left.wav"}),
// or from a music file anywhere (a player's songs).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioClip final : public Asset {
 public:
  /// Asset loader: decodes the WAV file at its own rate, OGG Vorbis and MP3 at the mixer's. Throws
  /// std::runtime_error naming the file.
  static std::shared_ptr<AudioClip> loadAsset(const Json& request, const std::filesystem::path& file);
  /// A WAV, OGG Vorbis or MP3 file (by its bytes) decoded at `sampleRate` (0: the file's own).
  /// Throws std::runtime_error: the file's name and what is wrong with it.
  static std::shared_ptr<AudioClip> loadMusic(const std::filesystem::path& file, int sampleRate);
  /// A clip made in code from interleaved samples (tests, tools), kept to [-1, 1].
  static std::shared_ptr<AudioClip> fromSamples(std::vector<float> samples, int channels, int sampleRate,
                                                std::string name = "clip");

  [[nodiscard]] int channels() const { return channels_; }
  [[nodiscard]] int sampleRate() const { return sampleRate_; }
  [[nodiscard]] size_t frames() const { return channels_ ? samples_.size() / static_cast<size_t>(channels_) : 0; }
  /// Seconds at normal pitch.
  [[nodiscard]] double length() const { return sampleRate_ ? static_cast<double>(frames()) / sampleRate_ : 0.0; }
  /// Interleaved samples; never changes once made, so the mixer thread may read it freely.
  [[nodiscard]] const std::vector<float>& samples() const { return samples_; }

 private:
  AudioClip() = default;
  std::vector<float> samples_;
  int channels_ = 1;
  int sampleRate_ = 48000;
};

/// A mixer group that sources send their output to: a named volume stage read from a small JSON
/// file, {"volume": 0.8, "mute": false}.
class AudioMixerGroup final : public Asset {
 public:
  static std::shared_ptr<AudioMixerGroup> loadAsset(const Json& request, const std::filesystem::path& file);
  float volume = 1.0f;
  bool mute = false;
};

}  // namespace engine
