#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {
constexpr float kMaxPitch = 16.0f;  // keeps one output frame from skipping whole clips

float clampOr(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}
}  // namespace

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {
  free_.reserve(kMaxChannels);
  for (uint32_t i = kMaxChannels; i-- > 0;) free_.push_back(i);
  ownVoice_.fill(-1);
}

AudioMixer::~AudioMixer() = default;

// ---- main thread ---------------------------------------------------------------------------------

AudioChannel AudioMixer::openChannel() {
  if (free_.empty()) return {};
  uint32_t i = free_.back();
  free_.pop_back();
  if (++generations_[i] == 0) ++generations_[i];  // 0 means closed
  MainSide& m = main_[i];
  m.wanted = false;
  Channel& c = channels_[i];
  c.gainLeft.store(1, std::memory_order_relaxed);
  c.gainRight.store(1, std::memory_order_relaxed);
  c.pitch.store(1, std::memory_order_relaxed);
  c.mute.store(false, std::memory_order_relaxed);
  c.loop.store(false, std::memory_order_relaxed);
  c.generation.store(generations_[i], std::memory_order_release);
  // The render side walks only the channels below the highest ever opened (a few of 256).
  if (i + 1 > channelsUsed_.load(std::memory_order_relaxed)) channelsUsed_.store(i + 1, std::memory_order_release);
  return {i, generations_[i]};
}

bool AudioMixer::valid(AudioChannel ch) const {
  return ch.generation != 0 && ch.index < kMaxChannels && generations_[ch.index] == ch.generation &&
         channels_[ch.index].generation.load(std::memory_order_relaxed) == ch.generation;
}

void AudioMixer::closeChannel(AudioChannel ch) {
  if (!valid(ch)) return;
  // Voices of a closed channel see the generation change and end at the next block.
  channels_[ch.index].generation.store(0, std::memory_order_release);
  main_[ch.index].wanted = false;
  ++main_[ch.index].seq;  // no request will answer this number: isPlaying() reads `wanted`
  free_.push_back(ch.index);
}

void AudioMixer::setMix(AudioChannel ch, const ChannelMix& mix) {
  if (!valid(ch)) return;
  float volume = clampOr(mix.volume, 0, 1, 0);
  float pan = clampOr(mix.pan, -1, 1, 0);
  Channel& c = channels_[ch.index];
  // Balance: the far side fades out as the pan moves, the near side stays at full level.
  c.gainLeft.store(volume * (pan > 0 ? 1 - pan : 1), std::memory_order_relaxed);
  c.gainRight.store(volume * (pan < 0 ? 1 + pan : 1), std::memory_order_relaxed);
  c.pitch.store(clampOr(mix.pitch, 0, kMaxPitch, 1), std::memory_order_relaxed);
  c.loop.store(mix.loop, std::memory_order_relaxed);
  c.mute.store(mix.mute, std::memory_order_release);
}

void AudioMixer::retain(const std::shared_ptr<const AudioClip>& clip) {
  // The render thread holds plain pointers; a clip stays alive for as long as the mixer does.
  for (const auto& c : retained_)
    if (c == clip) return;
  retained_.push_back(clip);
}

bool AudioMixer::push(const Command& c) {
  size_t head = head_.load(std::memory_order_relaxed);
  if (head - tail_.load(std::memory_order_acquire) >= kQueueCapacity) {
    ++dropped_;
    return false;
  }
  ring_[head & (kQueueCapacity - 1)] = c;
  head_.store(head + 1, std::memory_order_release);
  return true;
}

bool AudioMixer::playOnce(AudioChannel ch, const std::shared_ptr<const AudioClip>& clip, float volumeScale,
                          int priority) {
  if (!valid(ch) || !clip) return false;
  retain(clip);
  float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
  return push(
      {ch.index, ch.generation, channels_[ch.index].cut.load(std::memory_order_relaxed), clip.get(), scale, priority});
}

void AudioMixer::play(AudioChannel ch, const std::shared_ptr<const AudioClip>& clip, int priority,
                      double startSeconds) {
  if (!valid(ch) || !clip) return;
  retain(clip);
  MainSide& m = main_[ch.index];
  m.wanted = true;
  Channel& c = channels_[ch.index];
  c.ownClip.store(clip.get(), std::memory_order_relaxed);
  c.ownPriority.store(priority, std::memory_order_relaxed);
  c.ownStart.store(std::isfinite(startSeconds) && startSeconds > 0 ? startSeconds : 0.0, std::memory_order_relaxed);
  c.ownRequest.store(++m.seq << 1 | 1, std::memory_order_release);
}

void AudioMixer::stop(AudioChannel ch) {
  if (!valid(ch)) return;
  MainSide& m = main_[ch.index];
  m.wanted = false;
  channels_[ch.index].ownRequest.store(++m.seq << 1, std::memory_order_release);
}

void AudioMixer::stopAll(AudioChannel ch) {
  if (!valid(ch)) return;
  stop(ch);
  channels_[ch.index].cut.fetch_add(1, std::memory_order_release);
}

bool AudioMixer::isPlaying(AudioChannel ch) const {
  if (!valid(ch)) return false;
  const MainSide& m = main_[ch.index];
  uint64_t ack = channels_[ch.index].ownAck.load(std::memory_order_acquire);
  if ((ack >> 1) != m.seq) return m.wanted;  // not taken yet
  return (ack & 1) != 0;
}

// ---- render thread -------------------------------------------------------------------------------

AudioMixer::Voice* AudioMixer::allocate(int priority) noexcept {
  Voice* victim = nullptr;
  for (Voice& v : voices_) {
    if (!v.active) return &v;
    // The least important voice goes first (a larger number is less important); among equals, the oldest.
    if (!victim || v.priority > victim->priority || (v.priority == victim->priority && v.order < victim->order))
      victim = &v;
  }
  if (!victim || victim->priority < priority) return nullptr;
  endVoice(*victim);
  stolen_.fetch_add(1, std::memory_order_relaxed);
  return victim;
}

void AudioMixer::start(Voice& v, const Command& c, bool own) noexcept {
  v.clip = c.clip;
  v.channel = c.channel;
  v.generation = c.generation;
  v.cut = c.cut;
  v.pos = 0;
  v.scale = c.scale;
  v.priority = c.priority;
  v.order = ++order_;
  v.own = own;
  v.fresh = true;
  v.active = true;
}

void AudioMixer::endVoice(Voice& v) noexcept {
  if (!v.active) return;
  v.active = false;
  if (v.own) {
    auto index = static_cast<int>(&v - voices_.data());
    if (ownVoice_[v.channel] == index) ownVoice_[v.channel] = -1;
    channels_[v.channel].ownAck.store(v.seq << 1, std::memory_order_release);
  }
}

void AudioMixer::drain() noexcept {
  size_t tail = tail_.load(std::memory_order_relaxed);
  const size_t head = head_.load(std::memory_order_acquire);
  for (; tail != head; ++tail) {
    const Command& c = ring_[tail & (kQueueCapacity - 1)];
    if (channels_[c.channel].generation.load(std::memory_order_acquire) != c.generation) continue;
    if (Voice* v = allocate(c.priority)) start(*v, c, false);
  }
  tail_.store(tail, std::memory_order_release);
}

void AudioMixer::applyOwnRequests() noexcept {
  const uint32_t used = channelsUsed_.load(std::memory_order_acquire);
  for (uint32_t i = 0; i < used; ++i) {
    Channel& c = channels_[i];
    uint32_t generation = c.generation.load(std::memory_order_acquire);
    if (generation == 0) continue;
    uint64_t request = c.ownRequest.load(std::memory_order_acquire);
    if (request == appliedOwn_[i]) continue;
    const AudioClip* clip = c.ownClip.load(std::memory_order_relaxed);
    int priority = c.ownPriority.load(std::memory_order_relaxed);
    const double startSeconds = c.ownStart.load(std::memory_order_relaxed);
    if (c.ownRequest.load(std::memory_order_acquire) != request) continue;  // changing right now: next block
    appliedOwn_[i] = request;
    const uint64_t seq = request >> 1;
    Voice* v = ownVoice_[i] >= 0 ? &voices_[static_cast<size_t>(ownVoice_[i])] : nullptr;
    if (v && v->generation != generation) {  // left over from the channel's previous owner
      endVoice(*v);
      v = nullptr;
    }
    if (!(request & 1)) {
      if (v) endVoice(*v);
      c.ownAck.store(seq << 1, std::memory_order_release);
      continue;
    }
    if (!v) v = allocate(priority);
    if (!v) {
      c.ownAck.store(seq << 1, std::memory_order_release);
      continue;
    }
    bool wasFresh = !v->active;
    float gainLeft = v->gainLeft, gainRight = v->gainRight;
    start(*v, {i, generation, c.cut.load(std::memory_order_acquire), clip, 1.0f, priority}, true);
    if (!wasFresh) {  // a restart glides from the level it had
      v->fresh = false;
      v->gainLeft = gainLeft;
      v->gainRight = gainRight;
    }
    v->seq = seq;
    ownVoice_[i] = static_cast<int>(v - voices_.data());
    if (startSeconds > 0 && clip) {
      const double at = startSeconds * clip->sampleRate();
      const auto length = static_cast<double>(clip->frames());
      if (c.loop.load(std::memory_order_relaxed) && length > 0) {
        v->pos = std::fmod(at, length);
      } else if (at < length) {
        v->pos = at;
      } else {  // past the end of a clip that does not loop: over before it began
        endVoice(*v);
        continue;
      }
    }
    c.ownAck.store(seq << 1 | 1, std::memory_order_release);
  }
}

template <int Channels>
void AudioMixer::mixFrames(Voice& v, float* out, size_t frames, float targetLeft, float targetRight, double rate,
                           bool loop) noexcept {
  const float* data = v.clip->samples().data();
  const size_t length = v.clip->frames();
  const auto end = static_cast<double>(length);
  float gl = v.gainLeft, gr = v.gainRight;
  double pos = v.pos;
  auto add = [out](size_t i, int c, float s, float l, float r) {
    if constexpr (Channels == 1) {
      out[2 * i] += s * l;
      out[2 * i + 1] += s * r;
    } else {
      out[2 * i + c] += s * (c == 0 ? l : r);
    }
  };
  // One frame with every edge looked after: the neighbour past the end, the wrap, the end itself.
  // Returns false once the voice has ended.
  auto careful = [&](size_t i) {
    auto k = static_cast<size_t>(pos);
    auto frac = static_cast<float>(pos - static_cast<double>(k));
    size_t next = k + 1 < length ? k + 1 : (loop ? 0 : length);
    for (int c = 0; c < Channels; ++c) {
      float a = data[k * Channels + c];
      float b = next < length ? data[next * Channels + c] : 0.0f;
      add(i, c, a + (b - a) * frac, gl, gr);
    }
    pos += rate;
    if (pos < end) return true;
    if (!loop) return false;
    pos = std::fmod(pos, end);
    return true;
  };
  auto finish = [&](bool ended) {
    v.pos = pos;
    v.gainLeft = gl;
    v.gainRight = gr;
    if (ended) endVoice(v);
  };

  size_t i = 0;
  const size_t ramp = (gl != targetLeft || gr != targetRight) ? std::min<size_t>(kRampFrames, frames) : 0;
  const float dl = ramp ? (targetLeft - gl) / static_cast<float>(ramp) : 0;
  const float dr = ramp ? (targetRight - gr) / static_cast<float>(ramp) : 0;
  for (; i < ramp; ++i) {  // a gain change glides instead of clicking
    gl += dl;
    gr += dr;
    if (!careful(i)) return finish(true);
  }
  gl = targetLeft;
  gr = targetRight;

  while (i < frames) {
    if (rate == 1.0 && pos == std::floor(pos)) {  // whole samples at unit rate: a straight copy
      auto k = static_cast<size_t>(pos);
      size_t run = std::min(frames - i, length - k);
      const float* src = data + k * Channels;
      for (size_t n = 0; n < run; ++n)
        for (int c = 0; c < Channels; ++c) add(i + n, c, src[n * Channels + c], gl, gr);
      i += run;
      pos += static_cast<double>(run);
      if (pos >= end) {
        if (!loop) return finish(true);
        pos = 0;
      }
      continue;
    }
    // Frames whose neighbour lies inside the clip need no checks at all.
    size_t span = 0;
    if (pos < end - 1) {
      span = frames - i;
      if (rate > 0) span = std::min(span, static_cast<size_t>((end - 1 - pos) / rate));
    }
    if (span > 0) {
      // Position and step in 32.32 fixed point: cheaper per frame than converting doubles.
      constexpr double kOne = 4294967296.0;
      auto fixed = static_cast<uint64_t>(pos * kOne);
      const auto step = static_cast<uint64_t>(rate * kOne);
      for (size_t n = 0; n < span; ++n) {
        const size_t k = fixed >> 32;
        const float frac = static_cast<float>(fixed & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        for (int c = 0; c < Channels; ++c) {
          float a = data[k * Channels + c];
          float b = data[(k + 1) * Channels + c];
          add(i + n, c, a + (b - a) * frac, gl, gr);
        }
        fixed += step;
      }
      pos = static_cast<double>(fixed) / kOne;
    }
    i += span;
    if (i < frames) {
      if (!careful(i)) return finish(true);
      ++i;
    }
  }
  finish(false);
}

void AudioMixer::mixVoice(Voice& v, float* out, size_t frames) noexcept {
  Channel& c = channels_[v.channel];
  if (c.generation.load(std::memory_order_acquire) != v.generation || c.cut.load(std::memory_order_acquire) != v.cut) {
    endVoice(v);
    return;
  }
  const bool mute = c.mute.load(std::memory_order_acquire);
  const float targetLeft = mute ? 0.0f : c.gainLeft.load(std::memory_order_relaxed) * v.scale;
  const float targetRight = mute ? 0.0f : c.gainRight.load(std::memory_order_relaxed) * v.scale;
  if (v.fresh) {  // a new voice starts at its level: the clip carries its own attack
    v.gainLeft = targetLeft;
    v.gainRight = targetRight;
    v.fresh = false;
  }
  const size_t length = v.clip->frames();
  const bool loop = v.own && c.loop.load(std::memory_order_relaxed);
  if (length == 0) {
    if (!loop) endVoice(v);
    return;
  }
  const double rate = static_cast<double>(v.clip->sampleRate()) / sampleRate_ * c.pitch.load(std::memory_order_relaxed);
  if (!out) {  // not heard: the glide to the target is over by the time anyone listens again
    v.gainLeft = targetLeft;
    v.gainRight = targetRight;
  }
  if (!out || (targetLeft == 0 && targetRight == 0 && v.gainLeft == 0 && v.gainRight == 0)) {
    // Silent (muted, at volume 0, or unheard): it keeps its place in time without any arithmetic per frame.
    double pos = v.pos + rate * static_cast<double>(frames);
    const auto end = static_cast<double>(length);
    if (pos >= end) {
      if (!loop) {
        endVoice(v);
        return;
      }
      pos = std::fmod(pos, end);
    }
    v.pos = pos;
    return;
  }
  if (v.clip->channels() == 1)
    mixFrames<1>(v, out, frames, targetLeft, targetRight, rate, loop);
  else
    mixFrames<2>(v, out, frames, targetLeft, targetRight, rate, loop);
}

void AudioMixer::render(float* out, size_t frames) noexcept {
  drain();
  applyOwnRequests();
  std::memset(out, 0, frames * 2 * sizeof(float));
  int active = 0;
  for (Voice& v : voices_) {
    if (!v.active) continue;
    mixVoice(v, out, frames);
    active += v.active ? 1 : 0;
  }
  // Inline, so the loop vectorises. std::max(-1, x) keeps -1 when x is NaN (the comparison is
  // false), so nothing a device cannot play ever leaves the mixer.
  for (size_t i = 0; i < frames * 2; ++i) out[i] = std::min(1.0f, std::max(-1.0f, out[i]));
  activeVoices_.store(active, std::memory_order_relaxed);
  rendered_.fetch_add(frames, std::memory_order_relaxed);
}

void AudioMixer::advance(size_t frames) noexcept {
  drain();
  applyOwnRequests();
  int active = 0;
  for (Voice& v : voices_) {
    if (!v.active) continue;
    mixVoice(v, nullptr, frames);
    active += v.active ? 1 : 0;
  }
  activeVoices_.store(active, std::memory_order_relaxed);
  rendered_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace engine
