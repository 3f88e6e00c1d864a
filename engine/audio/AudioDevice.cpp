/*
 * Drives the mixer without sound hardware: elapsed real seconds become whole sample frames, which
 * are mixed in blocks of at most 512 or, when nobody keeps the result, merely skipped with
 * advance(). start() has to come first; before it, and again after stop(), frame() and render()
 * produce nothing.
 */
#include "engine/audio/AudioDevice.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"

namespace engine {
namespace {
constexpr size_t kBlockFrames = 512;
}

void HeadlessAudioDevice::start(std::shared_ptr<AudioMixer> mixer) {
  mixer_ = std::move(mixer);
  scratch_.assign(kBlockFrames * 2, 0.0f);
  owed_ = 0;
}

void HeadlessAudioDevice::stop() { mixer_.reset(); }

void HeadlessAudioDevice::renderInto(size_t frames, std::vector<float>* keep) {
  if (!mixer_) return;
  while (frames > 0) {
    size_t n = std::min(frames, kBlockFrames);
    mixer_->render(scratch_.data(), n);
    if (keep) keep->insert(keep->end(), scratch_.begin(), scratch_.begin() + static_cast<long>(n * 2));
    frames -= n;
  }
}

void HeadlessAudioDevice::frame(double realSeconds) {
  // Written as !(x > 0) so that NaN is turned away along with zero and negative times.
  if (!followClock_ || !mixer_ || !(realSeconds > 0)) return;
  owed_ += realSeconds * mixer_->sampleRate();
  // The fraction is carried over so that rounding never adds up to drift: at 48000 Hz, 0.01666 s
  // is 799.68 frames, so 799 go now and 0.68 stays; the next equal call reaches 800.36 and takes
  // 800.
  double whole = std::floor(owed_);
  owed_ -= whole;
  auto frames = static_cast<size_t>(whole);
  if (capture_ || mixUnheard_)
    renderInto(frames, capture_ ? &captured_ : nullptr);
  else
    mixer_->advance(frames);
}

void HeadlessAudioDevice::request(const AudioRequest& r) {
  double t = World::exists() ? World::current().time().realTime : 0.0;
  // The views are copied into strings because they may not outlive this call.
  requests_.push({r.kind, std::string(r.source), std::string(r.clip), r.volume, r.mute, t});
}

std::vector<float> HeadlessAudioDevice::render(double seconds) {
  std::vector<float> out;
  if (!mixer_ || !(seconds > 0)) return out;
  auto frames = static_cast<size_t>(std::llround(seconds * mixer_->sampleRate()));
  out.reserve(frames * 2);
  renderInto(frames, &out);
  return out;
}

}  // namespace engine
