#include "game/SongScore.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>

namespace songs {
namespace {

using Chord = std::array<int, 3>;  // semitones above the key's root

struct Style {
  const char* title;
  double bpm;
  int root;                   // MIDI note of the key's root
  std::vector<Chord> chords;  // one a bar, round and round
  bool squareLead;
  bool offbeatBass;
  uint32_t seed;
};

const std::vector<Style>& styles() {
  // Major: I=0,4,7 ii=2,5,9 iii=4,7,11 IV=5,9,12 V=7,11,14 vi=9,12,16; minor: i iv v VI III VII.
  const Chord I{0, 4, 7}, ii{2, 5, 9}, iii{4, 7, 11}, IV{5, 9, 12}, V{7, 11, 14}, vi{9, 12, 16};
  const Chord i{0, 3, 7}, iv{5, 8, 12}, v{7, 10, 14}, VI{8, 12, 15}, III{3, 7, 10}, VII{10, 14, 17};
  static const std::vector<Style> s = {
      {"First Steps", 100, 60, {I, vi, IV, V}, false, false, 101},
      {"Night Bus", 120, 62, {i, VI, III, VII}, true, true, 202},
      {"Paper Kites", 144, 57, {I, V, vi, IV}, false, false, 303},
      {"Overdrive", 180, 64, {i, iv, VII, III, VI, iv, v, v}, true, false, 404},
      {"Tide Pools", 120, 59, {I, iii, IV, V}, false, true, 505},
      {"Last Light", 150, 61, {vi, IV, I, V, ii, IV, V, V}, true, true, 606},
  };
  return s;
}

/// A small generator: the same melodies on every machine.
struct Rng {
  uint32_t state;
  double next() {  // [0, 1)
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 16777216.0;
  }
};

/// Sixteen eighth-note steps over two bars: a chord-tone index (0 to 4) or -1 for a rest (the note
/// before it sounds on). `rests` is the chance of a rest off the beat; the phrase ends on a tone held
/// for its last two beats.
std::array<int, 16> motif(Rng& rng, double rests) {
  std::array<int, 16> m{};
  int last = 2;
  for (size_t k = 0; k < m.size(); ++k) {
    if (k % 2 == 1 && rng.next() < rests) {
      m[k] = -1;
      continue;
    }
    last = std::clamp(last + static_cast<int>(std::lround(rng.next() * 4 - 2)), 0, 4);
    m[k] = last;
  }
  m[0] = std::max(m[0], 0);
  m[12] = std::max(m[12], 0);
  m[13] = m[14] = m[15] = -1;
  return m;
}

struct Builder {
  const Style& style;
  Score score;

  void add(double beat, Part part, double beats = 0, int midi = 0, float level = 1) {
    score.notes.push_back({beat, beats, part, midi, level});
  }

  void lead(const std::array<int, 16>& m, int bar, const Chord& chord, float level) {
    const size_t half = bar % 2 == 1 ? 8 : 0;
    const std::array<int, 5> tones{chord[0], chord[1], chord[2], chord[0] + 12, chord[1] + 12};
    for (size_t e = 0; e < 8; ++e) {
      const int step = m[half + e];
      if (step < 0) continue;
      size_t length = 1;  // sounds on through the rests after it
      while (e + length < 8 && m[half + e + length] < 0) ++length;
      add(bar * 4 + static_cast<double>(e) * 0.5, Part::Lead, static_cast<double>(length) * 0.5,
          style.root + 12 + tones[static_cast<size_t>(step)], level);
    }
  }

  void bar(int b, const Section& s, const std::array<int, 16>& verse, const std::array<int, 16>& chorus) {
    const Chord& chord = style.chords[static_cast<size_t>(b) % style.chords.size()];
    const int root = style.root + chord[0];
    const int inSection = b - s.firstBar;
    const bool lastBar = inSection == s.bars - 1;
    const double at = b * 4.0;
    const std::string& n = s.name;
    const bool arpSixteenths = style.bpm < 130;

    for (int v = 0; v < 3; ++v) add(at, Part::Pad, 4, style.root - 12 + chord[static_cast<size_t>(v)], 1);

    if (n == "intro" || n == "outro") {
      add(at, Part::Kick, 0, 0, 0.8f);
      const bool busy = n == "intro" ? inSection >= s.bars / 2 : inSection < s.bars / 2;
      if (busy) {
        add(at + 2, Part::Kick, 0, 0, 0.8f);
        for (int k = 0; k < 4; ++k) add(at + k, Part::Bass, 0.9, root - 24, 0.8f);
        for (int e = 0; e < 8; ++e) add(at + e * 0.5, Part::Hat, 0, 0, e % 2 ? 0.5f : 0.8f);
      } else {
        add(at, Part::Bass, 3.5, root - 24, 0.7f);
      }
      if (n == "outro" && lastBar) add(at, Part::Lead, 3.5, style.root + 12 + chord[0], 0.8f);
      return;
    }
    if (n == "break") {
      add(at, Part::Kick, 0, 0, 0.5f);
      add(at, Part::Bass, 3.5, root - 24, 0.6f);
      // Long tones over the pad: two a bar.
      add(at, Part::Lead, 1.75, style.root + 12 + chord[2], 0.8f);
      add(at + 2, Part::Lead, 1.75, style.root + 12 + chord[1], 0.8f);
      return;
    }

    const bool isChorus = n == "chorus";
    for (int k = 0; k < 4; ++k) {
      if (isChorus || k % 2 == 0) add(at + k, Part::Kick);
      if (k % 2 == 1 && !(lastBar && k == 3)) add(at + k, Part::Snare, 0, 0, 0.9f);
      const double bassAt = style.offbeatBass ? at + k + 0.5 : at + k;
      add(bassAt, Part::Bass, 0.45, root - 24 + (k == 3 ? 12 : 0), 0.9f);
      if (isChorus && !style.offbeatBass) add(at + k + 0.5, Part::Bass, 0.4, root - 12, 0.6f);
    }
    if (!isChorus && b % 2 == 1) add(at + 2.5, Part::Kick, 0, 0, 0.7f);
    if (lastBar)  // a fill into the next section
      for (int f = 0; f < 4; ++f) add(at + 3 + f * 0.25, Part::Snare, 0, 0, 0.5f + 0.12f * static_cast<float>(f));
    for (int e = 0; e < 8; ++e) add(at + e * 0.5, Part::Hat, 0, 0, e % 2 ? 0.45f : 0.7f);
    if (isChorus && inSection % 4 == 0) add(at, Part::Crash, 0, 0, 0.8f);
    if (isChorus) {
      static constexpr std::array<int, 8> kOrder{0, 1, 2, 1, 0, 2, 1, 2};
      const double step = arpSixteenths ? 0.25 : 0.5;
      for (int e = 0; e < static_cast<int>(4 / step); ++e) {
        const int tone = chord[static_cast<size_t>(kOrder[static_cast<size_t>(e % 8)])] + (e % 8 >= 4 ? 12 : 0);
        add(at + e * step, Part::Arp, step * 0.8, style.root + tone, 0.7f);
      }
    }
    lead(isChorus ? chorus : verse, b, chord, isChorus ? 1.0f : 0.85f);
  }
};

}  // namespace

double Score::lengthSeconds() const { return bars * 4 * beatSeconds() + 2.0; }

const Section& Score::sectionAt(int bar) const {
  for (const Section& s : sections)
    if (bar >= s.firstBar && bar < s.firstBar + s.bars) return s;
  throw std::out_of_range(fmt::format("{}: no section holds bar {}", name, bar));
}

Score weekScore(int week) {
  if (week < 0 || week >= kWeeks) throw std::out_of_range(fmt::format("no week {} has a score", week));
  const Style& style = styles()[static_cast<size_t>(week)];
  Builder b{style, {}};
  Score& s = b.score;
  s.name = fmt::format("week{}", week);
  s.title = style.title;
  s.bpm = style.bpm;
  s.squareLead = style.squareLead;
  // The shape; the middle sections grow for a fast song until it lasts long enough.
  const double barSeconds = 4 * 60.0 / style.bpm;
  double scale = 1;
  for (double k : {1.0, 1.5, 2.0}) {
    scale = k;
    if ((8 + 44 * k) * barSeconds >= 95) break;
  }
  const auto grown = [&](int bars) { return static_cast<int>(std::lround(bars * scale)); };
  const std::vector<std::pair<const char*, int>> shape = {
      {"intro", 4},         {"verse", grown(8)}, {"chorus", grown(8)}, {"verse", grown(8)},
      {"chorus", grown(8)}, {"break", grown(4)}, {"chorus", grown(8)}, {"outro", 4},
  };
  for (const auto& [name, bars] : shape) {
    s.sections.push_back({name, s.bars, bars});
    s.bars += bars;
  }
  Rng rng{style.seed};
  const std::array<int, 16> verse = motif(rng, 0.55), chorus = motif(rng, 0.3);
  for (int bar = 0; bar < s.bars; ++bar) b.bar(bar, s.sectionAt(bar), verse, chorus);
  std::stable_sort(s.notes.begin(), s.notes.end(),
                   [](const ScoreNote& x, const ScoreNote& y) { return x.beat < y.beat; });
  return std::move(b.score);
}

const Score* scoreFor(const std::string& music) {
  static const std::vector<Score> scores = [] {
    std::vector<Score> all;
    all.reserve(kWeeks);
    for (int w = 0; w < kWeeks; ++w) all.push_back(weekScore(w));
    return all;
  }();
  constexpr std::string_view kPrefix = "score:";
  if (music.rfind(kPrefix, 0) != 0) return nullptr;
  const std::string_view name = std::string_view(music).substr(kPrefix.size());
  for (const Score& s : scores)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<double> onsetBeats(const Score& score) {
  std::vector<double> out;
  for (const ScoreNote& n : score.notes)
    if (n.part == Part::Kick || n.part == Part::Snare || n.part == Part::Bass || n.part == Part::Lead ||
        n.part == Part::Arp)
      if (out.empty() || n.beat > out.back() + 1e-9) out.push_back(n.beat);
  return out;
}

// ---- the charts -------------------------------------------------------------------------------

namespace {

// Lanes as the player sees them, left to right.
constexpr std::array<TypeNote, 4> kVisual{TypeNote::Left, TypeNote::Down, TypeNote::Up, TypeNote::Right};

struct Moment {  // what sounds at one beat
  double beat = 0;
  bool kick = false, snare = false, crash = false, bass = false, arp = false;
  int lead = -1;  // the lead's pitch, -1 when it does not begin a note here
  double leadBeats = 0;
  int pitch = 0;  // the highest pitched note beginning here (lead, arpeggio or bass)
  bool chorus = false;
};

struct Level {
  const char* name;
  int meterBase;
  double step;                     // the finest beat a note may stand on
  double target, lowest, highest;  // notes a second
  bool holds, chords;
};

constexpr std::array<Level, 3> kLevels{{
    {"Easy", 1, 1.0, 1.5, 1.0, 2.0, false, false},
    {"Normal", 4, 0.5, 3.0, 2.0, 4.0, true, false},
    {"Hard", 7, 0.25, 5.5, 4.0, 7.0, true, true},
}};

std::vector<Moment> moments(const Score& score) {
  std::map<long, Moment> at;
  for (const ScoreNote& n : score.notes) {
    const long key = std::lround(n.beat * 48);
    Moment& m = at[key];
    m.beat = n.beat;
    m.chorus = score.sectionAt(static_cast<int>(n.beat / 4)).name == "chorus";
    switch (n.part) {
      case Part::Kick:
        m.kick = true;
        break;
      case Part::Snare:
        m.snare = true;
        break;
      case Part::Crash:
        m.crash = true;
        break;
      case Part::Bass:
        m.bass = true;
        m.pitch = std::max(m.pitch, n.midi);
        break;
      case Part::Arp:
        m.arp = true;
        m.pitch = std::max(m.pitch, n.midi);
        break;
      case Part::Lead:
        m.lead = n.midi;
        m.leadBeats = n.beats;
        m.pitch = std::max(m.pitch, n.midi);
        break;
      case Part::Hat:
      case Part::Pad:
        break;
    }
  }
  std::vector<Moment> out;
  for (auto& [key, m] : at)
    if (m.kick || m.snare || m.bass || m.arp || m.lead >= 0) out.push_back(m);
  return out;
}

bool onStep(double beat, double step) {
  const double q = beat / step;
  return std::abs(q - std::round(q)) < 1e-9;
}

/// One difficulty's notes: onsets on the level's step at least `gap` seconds apart, holds on
/// sustained lead notes, chords on accents, lanes after the melody's rise and fall.
std::vector<ChartNote> place(const Score& score, const std::vector<Moment>& ms, const Level& level, double gap, int lo,
                             int hi) {
  const double beatSec = score.beatSeconds();
  std::vector<ChartNote> out;
  std::array<double, 4> busy{-1, -1, -1, -1};  // by visual lane: held until this beat
  double freeAt = 0;                           // beat from which the next note may come
  int prevVisual = -1, repeats = 0;
  bool kickLeft = true, snareLeft = true;
  const double firstBeat = 8;  // two bars of the intro to settle in
  for (const Moment& m : ms) {
    if (m.beat < firstBeat || m.beat < freeAt - 1e-9 || !onStep(m.beat, level.step)) continue;
    if (!m.kick && !m.snare && m.lead < 0 && !(level.step < 1 && (m.bass || m.arp))) continue;
    int visual = 0;
    if (m.pitch > 0 && (m.lead >= 0 || !(m.kick || m.snare))) {
      visual = std::clamp((m.pitch - lo) * 4 / std::max(1, hi - lo + 1), 0, 3);
    } else if (m.snare) {
      visual = snareLeft ? 2 : 3;
      snareLeft = !snareLeft;
    } else {
      visual = kickLeft ? 0 : 1;
      kickLeft = !kickLeft;
    }
    // No lane three times running (twice on Easy), and never into a held lane: the nearest lane
    // that is free.
    const int most = level.step >= 1 ? 2 : 3;
    int chosen = -1;
    for (int off : {0, 1, -1, 2, -2, 3, -3}) {
      const int v = visual + off;
      if (v < 0 || v > 3 || busy[static_cast<size_t>(v)] >= m.beat - 1e-9) continue;
      if (v == prevVisual && repeats >= most) continue;
      chosen = v;
      break;
    }
    if (chosen < 0) continue;
    visual = chosen;
    repeats = visual == prevVisual ? repeats + 1 : 1;
    prevVisual = visual;

    ChartNote n;
    n.beat = m.beat;
    n.lane = kVisual[static_cast<size_t>(visual)];
    if (level.holds && m.lead >= 0 && m.leadBeats >= 1.5 && m.leadBeats * beatSec >= 0.45)
      n.holdBeats = std::max(1.0, std::floor((m.leadBeats - 0.5) / 0.25) * 0.25);
    out.push_back(n);
    busy[static_cast<size_t>(visual)] = n.beat + n.holdBeats;
    // Easy and Normal play one thing at a time; Hard goes on beside a hold.
    const double next = m.beat + std::max(level.step, gap / beatSec);
    freeAt = level.chords ? next : std::max(next, n.beat + n.holdBeats + level.step);

    if (level.chords && (m.crash || (m.chorus && m.kick && onStep(m.beat, 4)))) {
      const int other = 3 - visual;
      if (busy[static_cast<size_t>(other)] < m.beat - 1e-9) {
        ChartNote c = n;
        c.lane = kVisual[static_cast<size_t>(other)];
        c.holdBeats = 0;
        out.push_back(c);
        busy[static_cast<size_t>(other)] = m.beat;
      }
    }
  }
  return out;
}

}  // namespace

Song songOf(const Score& score) {
  Song song;
  song.title = score.title;
  song.artist = "Tamble";
  song.music = "score:" + score.name;
  song.lengthSeconds = std::round(score.lengthSeconds() * 1000) / 1000;
  song.tempo = score.tempo();
  song.bpmDisplay = Song::bpmText(song.tempo);
  for (const Section& s : score.sections)
    if (s.name == "chorus") {
      song.sampleStart = song.tempo.secondsAt(s.firstBar * 4.0);
      song.sampleLength = 15;
      break;
    }
  const std::vector<Moment> ms = moments(score);
  int lo = 127, hi = 0;
  for (const Moment& m : ms)
    if (m.lead >= 0) {
      lo = std::min(lo, m.lead);
      hi = std::max(hi, m.lead);
    }
  const int week = score.name.size() > 4 ? score.name.back() - '0' : 0;
  for (const Level& level : kLevels) {
    // The gap between notes that brings the density nearest the level's aim (more gap, fewer notes).
    double a = 0, b = 3;
    std::vector<ChartNote> best;
    for (int i = 0; i < 40; ++i) {
      const double mid = (a + b) / 2;
      std::vector<ChartNote> notes = place(score, ms, level, mid, lo, hi);
      timeNotes(song.tempo, notes);
      const double d = Chart{"", 0, notes}.density();
      if (best.empty() || std::abs(d - level.target) < std::abs(Chart{"", 0, best}.density() - level.target))
        best = notes;
      (d > level.target ? a : b) = mid;
    }
    song.charts.push_back({level.name, level.meterBase + week / 2, std::move(best)});
  }
  return song;
}

}  // namespace songs
