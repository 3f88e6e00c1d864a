// The weeks' tracks rendered from their scores. The game renders a week's track when the week is
// chosen, so it must be quick: every voice is a few multiplications a sample (oscillators by phase,
// envelopes by a factor a sample, sines from a table), no call of sin or exp inside a loop.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "game/SongScore.h"

namespace songs {
namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

struct SineTable {
  static constexpr int kSize = 2048;
  // One entry more than kSize, so at() can read the right-hand neighbour of the last step (index
  // 2047 reads 2048) without a wrap test.
  std::array<float, kSize + 1> v{};
  SineTable() {
    for (int i = 0; i <= kSize; ++i) v[static_cast<size_t>(i)] = std::sin(kTau * static_cast<float>(i) / kSize);
  }
  /// sin(2 pi phase) for a phase in [0, 1).
  [[nodiscard]] float at(float phase) const {
    const float x = phase * kSize;
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    return v[static_cast<size_t>(i)] + f * (v[static_cast<size_t>(i) + 1] - v[static_cast<size_t>(i)]);
  }
};

// Built on the first call. The voices fetch the reference once before their loops, which keeps the
// static's initialisation check out of the per-sample work.
const SineTable& sine() {
  static const SineTable t;
  return t;
}

/// A phase moved on by less than a whole turn, back into [0, 1) (no floor: that is a call without SSE4.1).
float wrap(float p) { return p >= 1.0f ? p - 1.0f : p; }

/// The factor a sample that makes a level fall to 1/e in `tau` seconds.
float decay(float tau, float rate) { return std::exp(-1.0f / (tau * rate)); }

// Equal temperament around MIDI 69 at 440 Hz: twelve notes up doubles the frequency, so 81 gives
// 880 Hz and 57 gives 220 Hz.
float midiHz(int m) { return 440.0f * std::exp2((static_cast<float>(m) - 69.0f) / 12.0f); }

// A xorshift generator. The state must not be 0, since shifts and xors would keep it there and the
// noise would be silent. The fixed start makes each run give the same samples, scaled to -1 to 1.
struct Noise {
  uint32_t s = 0x9E3779B9u;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(static_cast<int32_t>(s)) * (1.0f / 2147483648.0f);
  }
};

// The voices add into their buffer and never overwrite it, and `at` is a sample index. Only lead()
// writes to leadBus, yet its length is clipped against out, so leadBus must be at least as long as
// out.
struct Synth {
  std::vector<float>& out;
  std::vector<float>& leadBus;
  float rate = 0;
  Noise noise;

  // Samples a voice may write from `start`: its full length, or what is left of the buffer, or 0
  // from the end onwards. This is the voices' only bounds check.
  [[nodiscard]] size_t span(size_t start, float seconds) const {
    const auto n = static_cast<size_t>(seconds * rate);
    return start >= out.size() ? 0 : std::min(n, out.size() - start);
  }

  // The pitch starts at 45 + 110 = 155 Hz and sinks towards 45; after 25 ms the sweep is down to
  // about 40, giving 85 Hz. Noise in the first 3 ms adds the click.
  void kick(size_t at, float level) {
    const SineTable& tab = sine();
    const size_t n = span(at, 0.32f);
    float phase = 0, sweep = 110, amp = level * 0.9f;
    const float ks = decay(0.025f, rate), ka = decay(0.14f, rate);
    const size_t click = static_cast<size_t>(0.003f * rate);
    for (size_t i = 0; i < n; ++i) {
      phase = wrap(phase + (45 + sweep) / rate);
      float v = tab.at(phase);
      if (i < click) v += 0.3f * noise.next();
      out[at + i] += amp * v;
      sweep *= ks;
      amp *= ka;
    }
  }

  void snare(size_t at, float level) {
    const SineTable& tab = sine();
    const size_t n = span(at, 0.22f);
    float phase = 0, toneAmp = level * 0.35f, noiseAmp = level * 0.45f, prev = 0;
    const float kt = decay(0.035f, rate), kn = decay(0.055f, rate);
    for (size_t i = 0; i < n; ++i) {
      phase = wrap(phase + 190 / rate);
      const float x = noise.next();
      // Taking away part of the previous noise sample thins the low end, leaving room for the 190
      // Hz tone.
      out[at + i] += toneAmp * tab.at(phase) + noiseAmp * (x - 0.6f * prev);
      prev = x;
      toneAmp *= kt;
      noiseAmp *= kn;
    }
  }

  void hiss(size_t at, float level, float tau, float seconds) {  // hats and the crash: bright noise
    const size_t n = span(at, seconds);
    float amp = level, prev = 0;
    const float k = decay(tau, rate);
    for (size_t i = 0; i < n; ++i) {
      const float x = noise.next();
      // The difference of neighbouring noise samples cancels slow movement and keeps the treble.
      out[at + i] += amp * (x - prev);
      prev = x;
      amp *= k;
    }
  }

  void bass(size_t at, float seconds, int midi, float level) {
    const SineTable& tab = sine();
    const float release = 0.03f;
    const size_t n = span(at, seconds + release), held = static_cast<size_t>(seconds * rate);
    const float step = midiHz(midi) / rate, a = 0.12f, attack = 1.0f / (0.004f * rate);
    const float kr = decay(release / 4, rate), kd = decay(1.5f, rate);
    float phase = 0, lp = 0, env = 0, body = 1;
    for (size_t i = 0; i < n; ++i) {
      phase = wrap(phase + step);
      const float saw = 2 * phase - 1;
      lp += a * (saw - lp);
      // Linear rise while held, then a fall by a factor from whatever level was reached, so a note
      // shorter than its attack still ends without a jump. With a time constant of a quarter of
      // the release, about 2% is left where the voice stops.
      env = i < held ? std::min(1.0f, env + attack) : env * kr;
      out[at + i] += level * 0.5f * env * body * (0.6f * lp + 0.6f * tab.at(phase));
      body *= kd;
    }
  }

  void lead(size_t at, float seconds, int midi, float level, bool square) {
    const SineTable& tab = sine();
    const float release = 0.06f;
    const size_t n = span(at, seconds + release), held = static_cast<size_t>(seconds * rate);
    const float step = midiHz(midi) / rate, attack = 1.0f / (0.008f * rate);
    // The fade stretches with the note: one held for 1 s has a time constant of 3.2 s and still
    // has about 73% of its body at release.
    const float kr = decay(release / 4, rate), kd = decay(seconds * 3 + 0.2f, rate);
    const float vibStep = 5.5f / rate, vibIn = 1.0f / (0.25f * rate);
    float phase = 0, vib = 0, depth = 0, lp = 0, env = 0, body = 1;
    for (size_t i = 0; i < n; ++i) {
      vib = wrap(vib + vibStep);
      depth = std::min(1.0f, depth + vibIn);
      // Vibrato of at most 0.5% either way, reached over the first quarter second, so short notes
      // stay nearly steady.
      phase = wrap(phase + step * (1 + 0.005f * depth * tab.at(vib)));
      // The square has half the triangle's height because it carries more energy at the same peak.
      const float wave = square ? (phase < 0.5f ? 0.5f : -0.5f) : 4 * std::abs(phase - 0.5f) - 1;
      lp += 0.3f * (wave - lp);
      env = i < held ? std::min(1.0f, env + attack) : env * kr;
      leadBus[at + i] += level * 0.22f * env * body * lp;
      body *= kd;
    }
  }

  void pad(size_t at, float seconds, int midi, float level) {
    const float release = 0.4f;
    const size_t n = span(at, seconds + release), held = static_cast<size_t>(seconds * rate);
    // The slow attack and long release let one bar's chord fade out under the next one's rise.
    const float step = midiHz(midi) / rate, attack = 1.0f / (0.25f * rate), kr = decay(release / 4, rate);
    float phase = 0, lp = 0, env = 0;
    for (size_t i = 0; i < n; ++i) {
      phase = wrap(phase + step);
      lp += 0.08f * ((4 * std::abs(phase - 0.5f) - 1) - lp);
      env = i < held ? std::min(1.0f, env + attack) : env * kr;
      out[at + i] += level * 0.06f * env * lp;
    }
  }

  // Has no held stage: the note's length is not asked for, and the sound dies away by itself
  // within half a second.
  void pluck(size_t at, int midi, float level) {
    const SineTable& tab = sine();
    const size_t n = span(at, 0.5f);
    const float step = midiHz(midi) / rate, k = decay(0.11f, rate), kb = decay(0.01f, rate);
    float phase = 0, bright = 0, amp = level * 0.13f, edge = 0.8f;
    for (size_t i = 0; i < n; ++i) {
      phase = wrap(phase + step);
      // Runs at three times the pitch. wrap() takes off one turn at most, so 3 * step must stay
      // below 1, which means a note under a third of the sample rate.
      bright = wrap(bright + 3 * step);
      // A bright edge on the attack, so a fast run is heard note by note.
      const float body = 0.6f * (4 * std::abs(phase - 0.5f) - 1) + 0.4f * tab.at(phase);
      out[at + i] += amp * (body + edge * (bright < 0.5f ? 0.5f : -0.5f));
      amp *= k;
      edge *= kb;
    }
  }
};

}  // namespace

// Mixes in two buses: the lead goes to its own so that the echo touches nothing else, then joins
// the rest before the peak is measured.
std::vector<float> render(const Score& score, int sampleRate) {
  const auto rate = static_cast<float>(sampleRate);
  std::vector<float> out(static_cast<size_t>(std::ceil(score.lengthSeconds() * sampleRate)), 0.0f);
  std::vector<float> leadBus(out.size(), 0.0f);
  const double beat = score.beatSeconds();
  // A score repeats its sounds (the same kick, the same chord tone for a bar): each distinct sound
  // is made once and added wherever it plays, at its level.
  struct Key {
    Part part;
    int midi;
    // Length rounded to a millisecond, so tiny floating-point differences do not make a second
    // copy. Level is left out of the key because it is applied while mixing.
    long ms;
    bool operator<(const Key& o) const { return std::tie(part, midi, ms) < std::tie(o.part, o.midi, o.ms); }
  };
  std::map<Key, std::vector<float>> made;
  // The returned reference stays good while more sounds are made, since a std::map does not move
  // its elements on insertion.
  auto sound = [&](const ScoreNote& n, float seconds) -> const std::vector<float>& {
    const Key key{n.part, n.midi, std::lround(seconds * 1000)};
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    // Indexed by the enum's value, so the order must follow Part. Each entry must cover its
    // voice's release or fixed length, or span() cuts the sound short.
    static constexpr float kTail[] = {0.32f, 0.22f, 0.06f, 1.4f, 0.03f, 0.06f, 0.4f, 0.5f};  // by Part
    std::vector<float> v(static_cast<size_t>((seconds + kTail[static_cast<int>(n.part)]) * rate) + 1, 0.0f);
    // Both buses are the same buffer here, as each sound is made alone; the split happens in the
    // mix.
    Synth s{v, v, rate, {}};
    switch (n.part) {
      case Part::Kick:
        s.kick(0, 1);
        break;
      case Part::Snare:
        s.snare(0, 1);
        break;
      case Part::Hat:
        s.hiss(0, 0.09f, 0.012f, 0.06f);
        break;
      case Part::Crash:
        s.hiss(0, 0.14f, 0.35f, 1.4f);
        break;
      case Part::Bass:
        s.bass(0, seconds, n.midi, 1);
        break;
      case Part::Lead:
        s.lead(0, seconds, n.midi, 1, score.squareLead);
        break;
      case Part::Pad:
        s.pad(0, seconds, n.midi, 1);
        break;
      case Part::Arp:
        s.pluck(0, n.midi, 1);
        break;
    }
    return made.emplace(key, std::move(v)).first->second;
  };
  for (const ScoreNote& n : score.notes) {
    // At 120 bpm a beat is 0.5 s, so beat 2.5 lands at 1.25 s, sample 55125 at 44100.
    const auto at = static_cast<size_t>(std::llround(n.beat * beat * sampleRate));
    // Also keeps the subtraction for `count` from wrapping below zero.
    if (at >= out.size()) continue;
    const std::vector<float>& v = sound(n, static_cast<float>(n.beats * beat));
    float* to = (n.part == Part::Lead ? leadBus : out).data() + at;
    const size_t count = std::min(v.size(), out.size() - at);
    const float level = n.level;
    for (size_t i = 0; i < count; ++i) to[i] += level * v[i];
  }
  // An echo on the lead, three quarters of a beat behind.
  const auto delay = static_cast<size_t>(0.75 * beat * sampleRate);
  // Works in place from front to back, so it reads samples that already hold an echo and the
  // repeats go on at 0.3, 0.09, 0.027 and so forth.
  for (size_t i = delay; i < leadBus.size(); ++i) leadBus[i] += 0.3f * leadBus[i - delay];
  float peak = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] += leadBus[i];
    peak = std::max(peak, std::abs(out[i]));
  }
  // A silent mix has no peak to divide by and stays as it is. Otherwise one gain scales the whole
  // track: a peak of 2 gives 0.445.
  if (peak > 0) {
    const float gain = 0.89f / peak;
    for (float& v : out) v *= gain;
  }
  return out;
}

}  // namespace songs
