#pragma once
// The weeks' music, made from scratch: one looping track per week at the week's tempo, at least 30 s
// before it repeats. A track is built from four-bar phrases that add and drop parts (drums, bass, pad,
// arpeggio, a lead with two motifs, a breakdown, drum fills), so a player hears it move on instead of
// one bar going round. Every note's tail wraps round to the start: the loop has no seam. Beat 0 of
// bar 0 is at the very start of the file (each week's `firstBeat` is 0).
//
// Tracks are long, so they are stored small: mono, 11025 Hz, 8-bit (the synthesis runs at 22050 Hz
// and is filtered down; a little deterministic dither keeps quiet tails from buzzing).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/SoundSynth.h"

namespace tools::music {

inline constexpr int kRate = sounds::kRate / 2;  // what the files hold

struct Style {
  std::string file;  // under assets/sounds/
  double bpm;
  int rootMidi;                            // the key's root, as a MIDI note
  std::vector<std::array<int, 3>> chords;  // per bar, semitones above the root (wraps round)
  bool squareLead;                         // a square lead (brighter) or a triangle one
  bool sixteenthHats;                      // busier hats
  bool offbeatBass;                        // bass on the off-beats instead of the beats
  uint32_t seed;                           // picks the melodies
};

struct Track {
  std::string file;
  double bpm = 0;
  int bars = 0;
  std::vector<uint8_t> samples;  // 8-bit unsigned PCM at kRate
};

namespace detail {

using sounds::detail::add;
using sounds::detail::frames;
using sounds::detail::kick;
using sounds::detail::kTau;
using sounds::detail::Noise;
using sounds::detail::pluck;
using sounds::detail::strike;

inline double midiHz(double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); }

/// A snare: a noise burst over a short tone.
inline void snare(std::vector<double>& buf, double at, double level, Noise& noise) {
  const size_t start = frames(at), length = frames(0.2);
  for (size_t n = 0; n < length; ++n) {
    double t = static_cast<double>(n) / sounds::kRate;
    double v = 0.7 * noise.next() * std::exp(-t / 0.05) + 0.5 * std::sin(kTau * 185 * t) * std::exp(-t / 0.03);
    add(buf, start + n, level * std::min(1.0, t / 0.001) * v, true);
  }
}

/// A closed hat that wraps round the loop.
inline void hat(std::vector<double>& buf, double at, double level, Noise& noise) {
  sounds::detail::hat(buf, at, level, noise, true);
}

/// A soft sustained chord tone with a slow attack and release: the pad under a bar.
inline void pad(std::vector<double>& buf, double at, double freq, double length, double level) {
  const size_t start = frames(at), count = frames(length + 0.3);
  for (size_t n = 0; n < count; ++n) {
    double t = static_cast<double>(n) / sounds::kRate;
    double env = std::min(1.0, t / 0.15) * (t < length ? 1.0 : std::exp(-(t - length) / 0.1));
    double v = std::sin(kTau * freq * t) + 0.3 * std::sin(kTau * freq * 2.003 * t);
    add(buf, start + n, level * env * v, true);
  }
}

/// A lead note with a little vibrato: square (bright) or triangle (soft).
inline void lead(std::vector<double>& buf, double at, double freq, double length, double level, bool square) {
  const size_t start = frames(at), count = frames(length + 0.08);
  double phase = 0;
  for (size_t n = 0; n < count; ++n) {
    double t = static_cast<double>(n) / sounds::kRate;
    double f = freq * (1 + 0.004 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.2));
    phase += f / sounds::kRate;
    double p = phase - std::floor(phase);
    double wave = square ? (p < 0.5 ? 0.6 : -0.6) : 4 * std::abs(p - 0.5) - 1;
    double env = std::min(1.0, t / 0.01) * (t < length ? 1.0 - 0.3 * t / length : 0.7 * std::exp(-(t - length) / 0.03));
    add(buf, start + n, level * env * wave, true);
  }
}

/// Eight eighth-note steps of a melody over two bars: a chord-tone index (0..4) or -1 for a rest.
inline std::array<int, 16> motif(Noise& rng) {
  std::array<int, 16> m{};
  int last = 2;
  for (size_t i = 0; i < m.size(); ++i) {
    double r = rng.next();
    if (i % 4 != 0 && r > 0.45) {
      m[i] = -1;
      continue;
    }
    last = std::clamp(last + static_cast<int>(std::lround(rng.next() * 2)), 0, 4);
    m[i] = last;
  }
  m[0] = std::max(m[0], 0);
  return m;
}

/// Down-samples by two (a short low-pass first, wrapping round like the loop) and rounds to 8 bits
/// with a triangular dither, after scaling to `peak`.
inline std::vector<uint8_t> to8bit(const std::vector<double>& buf, double peak, uint32_t seed) {
  double most = 0;
  for (double v : buf) most = std::max(most, std::abs(v));
  const double gain = most > 0 ? peak / most : 0;
  const size_t n = buf.size() / 2;
  std::vector<uint8_t> out(n);
  Noise dither(seed);
  for (size_t i = 0; i < n; ++i) {
    size_t c = 2 * i;
    double prev = buf[(c + buf.size() - 1) % buf.size()], next = buf[(c + 1) % buf.size()];
    double v = (prev + 2 * buf[c] + next) / 4 * gain;
    double d = (dither.next() + dither.next()) * 0.5 / 127.0;
    out[i] = static_cast<uint8_t>(std::clamp(std::lround(128 + (v + d) * 127.0), 0L, 255L));
  }
  return out;
}

inline Track make(const Style& s) {
  const double beat = 60.0 / s.bpm, bar = 4 * beat;
  int bars = static_cast<int>(std::ceil(30.0 / bar));
  bars += bars % 2;  // whole two-bar motifs
  std::vector<double> buf(frames(bars * bar) & ~size_t{1});
  Noise noise(s.seed), rng(s.seed * 7 + 1);
  const std::array<int, 16> motifA = motif(rng), motifB = motif(rng);

  for (int b = 0; b < bars; ++b) {
    const int phrase = b / 4, inPhrase = b % 4;
    const bool lastBar = b == bars - 1 || inPhrase == 3;
    // The phrases: 0 beat and bass; 1 adds snare and arpeggio; 2 and 3 the lead (motif A);
    // 4 a breakdown (no kick, motif B over the pad); then everything with motif B, then A again.
    const int part = phrase % 6;
    const bool kickOn = part != 4, snareOn = part >= 1 && part != 4, arpOn = part == 1 || part >= 5 || part == 3;
    const bool leadOn = part >= 2, useB = part == 4 || part == 5;
    const double at = b * bar;
    const std::array<int, 3>& chord = s.chords[static_cast<size_t>(b) % s.chords.size()];
    const double root = s.rootMidi + chord[0];

    for (int k = 0; k < 4; ++k) {
      const double t = at + k * beat;
      if (kickOn && (k % 2 == 0 || part >= 3)) kick(buf, t, 0.55, true);
      if (snareOn && k % 2 == 1) snare(buf, t, 0.28, noise);
      if (!kickOn && k == 0) kick(buf, t, 0.3, true);  // the breakdown keeps the downbeat
      const int hats = s.sixteenthHats ? 4 : 2;
      for (int h = 0; h < hats; ++h) hat(buf, t + h * beat / hats, (h == 0 ? 0.10 : 0.07), noise);
      // Bass: the root, an octave jump on the last beat of the bar.
      const double bassAt = s.offbeatBass ? t + beat / 2 : t;
      const double bassNote = root - 24 + (k == 3 ? 12 : 0);
      strike(buf, bassAt, midiHz(bassNote), 0.45, 0.2, true, {1.0, 2.0, 3.0}, {1.0, 0.35, 0.1});
    }
    if (lastBar && snareOn && b % 8 == 7)  // a fill into the next phrase
      for (int f = 0; f < 4; ++f) snare(buf, at + 3 * beat + f * beat / 4, 0.18 + 0.04 * f, noise);

    for (int v = 0; v < 3; ++v) pad(buf, at, midiHz(s.rootMidi + chord[static_cast<size_t>(v)] - 12), bar - 0.05, 0.05);

    if (arpOn)
      for (int e = 0; e < 8; ++e) {
        static constexpr int kOrder[] = {0, 1, 2, 1, 0, 2, 1, 2};
        const double tone = s.rootMidi + chord[static_cast<size_t>(kOrder[e])] + (e >= 4 ? 12 : 0);
        pluck(buf, at + e * beat / 2, midiHz(tone), 0.1, 0.08, true);
      }

    if (leadOn) {
      const std::array<int, 16>& m = useB ? motifB : motifA;
      const int tones[5] = {chord[0], chord[1], chord[2], chord[0] + 12, chord[1] + 12};
      for (int e = 0; e < 8; ++e) {
        const int step = m[static_cast<size_t>(b % 2 * 8) + e];
        if (step < 0) continue;
        int len = 1;  // hold through the rests that follow
        while (e + len < 8 && m[static_cast<size_t>(b % 2 * 8) + e + len] < 0) ++len;
        lead(buf, at + e * beat / 2, midiHz(s.rootMidi + 12 + tones[step]), len * beat / 2 - 0.02, 0.16, s.squareLead);
      }
    }
  }
  return {s.file, s.bpm, bars, to8bit(buf, 0.85, s.seed)};
}

}  // namespace detail

/// The weeks' tracks, in week order (their tempos match the week table of the gameplay scene).
inline std::vector<Style> styles() {
  // Chords as semitones above the key's root: major I=0,4,7 ii=2,5,9 IV=5,9,12 V=7,11,14 vi=9,12,16.
  const std::array<int, 3> I{0, 4, 7}, ii{2, 5, 9}, IV{5, 9, 12}, V{7, 11, 14}, vi{9, 12, 16}, iii{4, 7, 11};
  const std::array<int, 3> i{0, 3, 7}, iv{5, 8, 12}, v{7, 10, 14}, VI{8, 12, 15}, III{3, 7, 10}, VII{10, 14, 17};
  return {
      {"week0.wav", 100, 60, {I, vi, IV, V}, false, false, false, 101},
      {"week1.wav", 120, 62, {i, VI, III, VII}, true, false, true, 202},
      {"week2.wav", 144, 57, {I, V, vi, IV}, false, true, false, 303},
      {"week3.wav", 180, 64, {i, iv, VII, III, VI, iv, v, v}, true, true, false, 404},
      {"week4.wav", 120, 59, {I, iii, IV, V}, true, true, true, 505},
      {"week5.wav", 150, 61, {vi, IV, I, V, ii, IV, V, V}, false, true, true, 606},
  };
}

/// The calibration's click track: four bars at 100 beats a minute, a high click on each downbeat and a
/// lower one on the other beats, each click starting exactly on its beat.
inline Track clickTrack() {
  constexpr double kBpm = 100, kBeat = 60 / kBpm;
  std::vector<double> buf(sounds::detail::frames(16 * kBeat) & ~size_t{1});
  for (int b = 0; b < 16; ++b)
    detail::strike(buf, b * kBeat, b % 4 == 0 ? 1760.0 : 1174.66, b % 4 == 0 ? 1.0 : 0.7, 0.03, true, {1.0, 2.0},
                   {1.0, 0.2});
  return {"calibration.wav", kBpm, 4, detail::to8bit(buf, 0.8, 77)};
}

inline std::vector<Track> makeTracks() {
  std::vector<Track> out;
  for (const Style& s : styles()) out.push_back(detail::make(s));
  out.push_back(clickTrack());
  return out;
}

/// An 8-bit mono WAV file.
inline std::vector<uint8_t> encodeWav8(const std::vector<uint8_t>& samples, int rate) {
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const auto size = static_cast<uint32_t>(samples.size());
  tag("RIFF");
  put(36 + size + (size & 1), 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(static_cast<uint32_t>(rate), 4);
  put(static_cast<uint32_t>(rate), 4);  // bytes per second
  put(1, 2);                            // block align
  put(8, 2);
  tag("data");
  put(size, 4);
  out.insert(out.end(), samples.begin(), samples.end());
  if (size & 1) out.push_back(0);  // chunks are padded to even sizes
  return out;
}

}  // namespace tools::music
