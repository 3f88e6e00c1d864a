#pragma once
// The weeks' songs as scores: every sound of a track (drum hits, bass, lead, pad, arpeggio) is a note
// of its score, and the same score both renders the track (songs::render) and writes the week's
// charts (songs::chartsOf), so every chart note stands on a sound the player hears. A score is made
// from a few facts per week (tempo, key, chords, seed) by a fixed song shape: intro, verse, chorus,
// verse, chorus, break, chorus, outro, each section long enough that the song lasts 90 to 150 s.
#include <cstdint>
#include <string>
#include <vector>

#include "game/Chart.h"

namespace songs {

inline constexpr int kSampleRate = 44100;
inline constexpr int kWeeks = 6;

enum class Part : uint8_t { Kick, Snare, Hat, Crash, Bass, Lead, Pad, Arp };

/// One sound of the score.
struct ScoreNote {
  double beat = 0;
  double beats = 0;  // how long it sounds (drums: 0, they ring out by themselves)
  Part part = Part::Kick;
  int midi = 0;  // pitch as a MIDI note (drums: 0)
  float level = 1;
};

struct Section {
  std::string name;  // "intro", "verse", "chorus", "break", "outro"
  int firstBar = 0, bars = 0;
};

struct Score {
  std::string name;   // "week0": the music source "score:week0"
  std::string title;  // the song's title
  double bpm = 0;
  bool squareLead = false;  // a bright square lead, or a soft triangle one
  int bars = 0;
  std::vector<Section> sections;
  std::vector<ScoreNote> notes;  // by beat

  [[nodiscard]] double beatSeconds() const { return 60.0 / bpm; }
  /// The music's length: the last bar and a tail for the last sounds to ring out.
  [[nodiscard]] double lengthSeconds() const;
  [[nodiscard]] TempoMap tempo() const { return {0, {{0, bpm}}}; }
  /// The section that bar `bar` belongs to.
  [[nodiscard]] const Section& sectionAt(int bar) const;
};

/// The score of week `week` (0 to kWeeks - 1); the same on every machine.
Score weekScore(int week);
/// The score behind a music source "score:NAME", or none for another source.
const Score* scoreFor(const std::string& music);

/// The beats at which the player hears a note begin: kick, snare, bass and lead onsets (the sounds a
/// chart note may stand on), in order, each once.
std::vector<double> onsetBeats(const Score& score);

/// The week's song: its facts and its Easy, Normal and Hard charts, made from the score.
Song songOf(const Score& score);

/// The track, mono at `sampleRate`: every note of the score rendered, then levelled to a peak a
/// little under full scale.
std::vector<float> render(const Score& score, int sampleRate = kSampleRate);

}  // namespace songs
