#pragma once
// The game's sounds, made from scratch: plucked lane cues on the notes of a C major chord (so hits
// that overlap stay in tune with each other), a soft low miss, a button click, a victory arpeggio and
// a two-bar music loop in the same key. Everything is deterministic, so the committed WAV files can
// be checked against this code. Mono, 22050 Hz, 16-bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace tools::sounds {

inline constexpr int kRate = 22050;

struct Sound {
  std::string file;  // under assets/sounds/
  std::vector<int16_t> samples;
};

namespace detail {

constexpr double kTau = 2 * std::numbers::pi;

/// A small linear congruential generator: the same noise on every machine.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed) {}
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

inline size_t frames(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

/// Adds `value` at frame `i`, wrapping round the end when `wrap` (loops have no seams).
inline void add(std::vector<double>& buf, size_t i, double value, bool wrap) {
  if (i < buf.size())
    buf[i] += value;
  else if (wrap)
    buf[i % buf.size()] += value;
}

/// A struck bar: partials at `ratios` with their own levels and decay times, a 4 ms attack.
inline void strike(std::vector<double>& buf, double at, double freq, double level, double decay, bool wrap = false,
                   const std::vector<double>& ratios = {1.0, 3.93, 9.2},
                   const std::vector<double>& levels = {1.0, 0.22, 0.05}) {
  const size_t start = frames(at), length = frames(decay * 7);
  for (size_t n = 0; n < length; ++n) {
    double t = static_cast<double>(n) / kRate;
    double attack = std::min(1.0, t / 0.004);
    double v = 0;
    for (size_t p = 0; p < ratios.size(); ++p)
      v += levels[p] * std::exp(-t / (decay / (1.0 + 1.5 * static_cast<double>(p)))) *
           std::sin(kTau * freq * ratios[p] * t);
    add(buf, start + n, level * attack * v, wrap);
  }
}

/// A soft triangle note for the loop's arpeggio.
inline void pluck(std::vector<double>& buf, double at, double freq, double level, double decay, bool wrap) {
  const size_t start = frames(at), length = frames(decay * 6);
  for (size_t n = 0; n < length; ++n) {
    double t = static_cast<double>(n) / kRate;
    double phase = std::fmod(freq * t, 1.0);
    double tri = 4 * std::abs(phase - 0.5) - 1;
    double attack = std::min(1.0, t / 0.006);
    add(buf, start + n, level * attack * std::exp(-t / decay) * (0.7 * tri + 0.3 * std::sin(kTau * freq * t)), wrap);
  }
}

/// A kick: a sine that falls in pitch.
inline void kick(std::vector<double>& buf, double at, double level, bool wrap) {
  const size_t start = frames(at), length = frames(0.25);
  double phase = 0;
  for (size_t n = 0; n < length; ++n) {
    double t = static_cast<double>(n) / kRate;
    double freq = 48 + 70 * std::exp(-t / 0.03);
    phase += kTau * freq / kRate;
    add(buf, start + n, level * std::min(1.0, t / 0.002) * std::exp(-t / 0.07) * std::sin(phase), wrap);
  }
}

/// A hi-hat: high-passed noise, very short.
inline void hat(std::vector<double>& buf, double at, double level, Noise& noise, bool wrap) {
  const size_t start = frames(at), length = frames(0.08);
  double last = 0;
  for (size_t n = 0; n < length; ++n) {
    double t = static_cast<double>(n) / kRate;
    double x = noise.next();
    double high = x - last;  // a first difference keeps the hiss, drops the rumble
    last = x;
    add(buf, start + n, level * std::exp(-t / 0.015) * high, wrap);
  }
}

/// Scales to `peak`, fades the last `fadeOut` seconds to silence and rounds to 16 bits.
inline std::vector<int16_t> finish(std::vector<double> buf, double peak, double fadeOut) {
  double most = 0;
  for (double v : buf) most = std::max(most, std::abs(v));
  const double gain = most > 0 ? peak / most : 0;
  const size_t fade = frames(fadeOut);
  std::vector<int16_t> out(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) {
    double v = buf[i] * gain;
    size_t fromEnd = buf.size() - i;
    if (fade && fromEnd <= fade) v *= static_cast<double>(fromEnd - 1) / static_cast<double>(fade);
    out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
  }
  return out;
}

inline std::vector<int16_t> lane(double freq) {
  std::vector<double> buf(frames(0.32));
  strike(buf, 0, freq, 1.0, 0.09);
  strike(buf, 0, freq * 2, 0.18, 0.05);  // a touch of octave brightens the strike
  return finish(std::move(buf), 0.7, 0.02);
}

inline std::vector<int16_t> miss() {
  // A muffled, falling "bonk": heard, but never harsh, since it comes with a mistake.
  std::vector<double> buf(frames(0.34));
  Noise noise(7);
  double phase = 0, low = 0;
  for (size_t n = 0; n < buf.size(); ++n) {
    double t = static_cast<double>(n) / kRate;
    double freq = 130 + 80 * std::exp(-t / 0.08);
    phase += kTau * freq / kRate;
    low += 0.05 * (noise.next() - low);  // low-passed noise: a soft thud
    double env = std::min(1.0, t / 0.006) * std::exp(-t / 0.09);
    buf[n] = env * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 1.5 * low * std::exp(-t / 0.03));
  }
  return finish(std::move(buf), 0.45, 0.03);
}

inline std::vector<int16_t> button() {
  std::vector<double> buf(frames(0.07));
  Noise noise(3);
  for (size_t n = 0; n < buf.size(); ++n) {
    double t = static_cast<double>(n) / kRate;
    double attack = std::min(1.0, t / 0.0005);
    buf[n] = attack * (std::exp(-t / 0.012) * std::sin(kTau * 1760 * t) + 0.4 * std::exp(-t / 0.002) * noise.next());
  }
  return finish(std::move(buf), 0.5, 0.01);
}

inline std::vector<int16_t> victory() {
  std::vector<double> buf(frames(1.1));
  const double notes[] = {523.25, 659.26, 783.99, 1046.50};
  for (int i = 0; i < 4; ++i) strike(buf, 0.11 * i, notes[i], i == 3 ? 1.2 : 1.0, i == 3 ? 0.22 : 0.12);
  return finish(std::move(buf), 0.7, 0.05);
}

inline std::vector<int16_t> music() {
  // Two bars at 120 beats a minute: C, A minor, F, G, one chord a second. Every note's tail wraps
  // round to the start, so the loop has no seam.
  constexpr double kBeat = 0.5;
  std::vector<double> buf(frames(16 * kBeat / 2));
  Noise noise(11);
  const double roots[] = {65.41, 55.00, 43.65, 49.00};  // C2 A1 F1 G1
  const double chords[4][3] = {
      {261.63, 329.63, 392.00}, {220.00, 261.63, 329.63}, {174.61, 220.00, 261.63}, {196.00, 246.94, 293.66}};
  for (int c = 0; c < 4; ++c) {
    double at = c * 2 * kBeat;
    for (int b = 0; b < 2; ++b) {
      strike(buf, at + b * kBeat, roots[c] * 2, 0.55, 0.22, true, {1.0, 2.0}, {1.0, 0.25});
      kick(buf, at + b * kBeat, 0.5, true);
      hat(buf, at + b * kBeat + kBeat / 2, 0.12, noise, true);
    }
    for (int e = 0; e < 4; ++e) {  // eighth notes up the chord and back
      static constexpr int kOrder[] = {0, 1, 2, 1};
      pluck(buf, at + e * kBeat / 2, chords[c][kOrder[e]] * 2, 0.16, 0.09, true);
    }
  }
  return finish(std::move(buf), 0.5, 0);
}

}  // namespace detail

/// Every sound of the game, in a fixed order.
inline std::vector<Sound> makeSounds() {
  using namespace detail;
  return {
      {"btn.wav", button()},        {"left.wav", lane(523.25)}, {"up.wav", lane(659.26)},   {"down.wav", lane(783.99)},
      {"right.wav", lane(1046.50)}, {"miss.wav", miss()},       {"victory.wav", victory()}, {"music.wav", music()},
  };
}

}  // namespace tools::sounds
