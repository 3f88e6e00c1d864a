#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Music.h"
#include "engine/audio/Wav.h"
#include "engine/core/JsonFile.h"
#include "engine/core/SafeFiles.h"
#include "engine/meta/DataError.h"

namespace engine {
namespace {
// A sound or a song: even fifteen minutes of MP3 at 320 kbit/s is smaller. Anything larger is not
// a sound we mean to hold.
constexpr size_t kMaxFileBytes = size_t{64} << 20;

std::string readSound(const std::filesystem::path& file) {
  // One bounded read of a regular file: a FIFO or a device in place of a sound never stalls the load.
  std::string bytes;
  if (std::error_code ec = readRegularFile(file, bytes, kMaxFileBytes))
    throw std::runtime_error(file.filename().string() + ": the sound " + describeReadError(ec, kMaxFileBytes));
  return bytes;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::loadAsset(const Json& /*request*/, const std::filesystem::path& file) {
  const std::string bytes = readSound(file);
  const std::span<const uint8_t> view{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  try {
    // WAV sounds keep their rate (the mixer steps through them); music is converted once, here.
    if (sniffAudio(view, file.filename().string()) == AudioFormat::Wav) {
      WavData wav = decodeWav(view);
      return fromSamples(std::move(wav.samples), wav.channels, wav.sampleRate, file.stem().string());
    }
    WavData music = decodeAudio(view, {.sampleRate = AudioSystem::kSampleRate}, file.filename().string());
    return fromSamples(std::move(music.samples), music.channels, music.sampleRate, file.stem().string());
  } catch (const WavError& e) {
    throw std::runtime_error(file.filename().string() + ": " + e.what());
  } catch (const AudioDecodeError& e) {
    throw std::runtime_error(file.filename().string() + ": " + e.what());
  }
}

std::shared_ptr<AudioClip> AudioClip::loadMusic(const std::filesystem::path& file, int sampleRate) {
  const std::string bytes = readSound(file);
  try {
    WavData music = decodeAudio({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()},
                                {.sampleRate = sampleRate}, file.filename().string());
    return fromSamples(std::move(music.samples), music.channels, music.sampleRate, file.stem().string());
  } catch (const AudioDecodeError& e) {
    throw std::runtime_error(file.filename().string() + ": " + e.what());
  }
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<float> samples, int channels, int sampleRate,
                                                  std::string name) {
  if (channels < 1 || channels > 2) throw std::invalid_argument("an audio clip is mono or stereo");
  if (sampleRate < 1) throw std::invalid_argument("an audio clip needs a positive sample rate");
  std::shared_ptr<AudioClip> clip(new AudioClip());
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;  // the mixer never meets inf
  clip->samples_ = std::move(samples);
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  clip->name = std::move(name);
  return clip;
}

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::loadAsset(const Json& request, const std::filesystem::path& file) {
  const std::string rel = request.at("asset").get<std::string>();
  const Json j = readJsonFile(file, rel);
  if (!j.is_object()) throw DataError(rel, "", "", "a mixer group is a JSON object");
  auto group = std::make_shared<AudioMixerGroup>();
  if (j.contains("volume")) {
    if (!j["volume"].is_number()) throw DataError(rel, "", "volume", "expected a number");
    // Read as a double: narrowing a number past a float's range would be undefined.
    const double v = j["volume"].get<double>();
    group->volume = std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 1.0f;
  }
  if (j.contains("mute")) {
    if (!j["mute"].is_boolean()) throw DataError(rel, "", "mute", "expected true or false");
    group->mute = j["mute"].get<bool>();
  }
  return group;
}

}  // namespace engine
