#pragma once
// A song and its charts, as the charted play reads them: whoever made the model (our chart files,
// an imported simfile) has already worked out each note's time in seconds from its own timing data,
// so the play never recomputes times from tempos (a simfile's stops, delays and warps would be lost).
#include <string>
#include <string_view>
#include <vector>

#include "game/TypeNote.h"

/// One tempo from `beat` on.
struct TempoChange {
  double beat = 0;
  double bpm = 0;
};

/// Beats against the music's seconds: beat 0 falls `offset` seconds into the music, and each
/// change holds from its beat to the next one. The first change is at beat 0 and every tempo is
/// positive (the readers refuse anything else); before beat 0 the first tempo holds.
struct TempoMap {
  double offset = 0;
  std::vector<TempoChange> changes;

  /// Seconds into the music of `beat`.
  [[nodiscard]] double secondsAt(double beat) const;
  /// The beat at `seconds` into the music (the inverse of secondsAt).
  [[nodiscard]] double beatAt(double seconds) const;
  /// The tempo at `beat` (0 for an empty map).
  [[nodiscard]] double bpmAt(double beat) const;
};

/// A note to hit: a tap, or the head of a hold whose tail must be held to.
struct ChartNote {
  double seconds = 0;  // when it is to be hit, in seconds into the music
  double beat = 0;
  TypeNote lane = TypeNote::Left;
  double holdBeats = 0;    // 0 for a tap
  double holdSeconds = 0;  // the hold's length in the music's seconds; 0 for a tap

  [[nodiscard]] bool isHold() const { return holdBeats > 0; }
  /// When the hold's tail passes the button (the note's own time for a tap).
  [[nodiscard]] double endSeconds() const { return seconds + holdSeconds; }
};

/// One difficulty of a song.
struct Chart {
  std::string difficulty;        // "Easy", "Normal" or "Hard" for the weeks; an imported song's own names
  int meter = 0;                 // how hard it plays, 1 and up
  std::vector<ChartNote> notes;  // by time, then by lane

  /// Notes at the same moment as another note (the chords' notes); 0 for a chart without chords.
  [[nodiscard]] int chordNotes() const;
  [[nodiscard]] int holds() const;
  /// Notes per second from the first note to the last (0 with fewer than two).
  [[nodiscard]] double density() const;
};

struct Song {
  std::string title;
  std::string subtitle;
  std::string artist;
  std::string bpmDisplay;  // "100", or "90-180" for a song whose tempo changes
  double lengthSeconds = 0;
  /// What plays: "score:NAME" for a track rendered from the game's own score at load, otherwise a
  /// music file (a path relative to `folder`).
  std::string music;
  std::string folder;                        // where the song's files are; empty for the weeks
  std::string banner;                        // a picture file beside the music, or empty
  double sampleStart = 0, sampleLength = 0;  // the preview's part of the music, in seconds
  TempoMap tempo;
  std::vector<Chart> charts;

  /// The chart of that difficulty (names compare without case), or none.
  [[nodiscard]] const Chart* chart(std::string_view difficulty) const;
  /// The text for a tempo map: "100" or "90-180".
  static std::string bpmText(const TempoMap& tempo);
};

/// Puts notes in play order (time, then lane) and fills each note's seconds and hold seconds from
/// its beats through `tempo` (for readers whose files give beats only).
void timeNotes(const TempoMap& tempo, std::vector<ChartNote>& notes);
