#pragma once
// One level of the game, a row of the controller's week table, with the music it is played to.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/meta/Meta.h"

struct Week {
  Week() = default;
  Week(int maxNote_, float timeNextNote_, float durationNote_)
      : maxNote(maxNote_), timeNextNote(timeNextNote_), durationNote(durationNote_) {}

  int maxNote = 0;         // passed notes that complete the week; the pass slider's maximum
  float timeNextNote = 0;  // seconds of game time between two spawns: a whole number of half beats
  float durationNote = 0;  // seconds a note takes to rise from the spawn height to the end line

  std::shared_ptr<engine::AudioClip> music;  // the week's track, played in a loop; none: the music goes on
  float beatsPerMinute = 0;                  // the track's tempo
  float firstBeat = 0;                       // seconds into the track of its first beat (a downbeat)

  /// Seconds per beat, 0 without a tempo.
  [[nodiscard]] double beatSeconds() const { return beatsPerMinute > 0 ? 60.0 / beatsPerMinute : 0; }

  static void describe(engine::meta::TypeBuilder<Week>& t);
};

/// The week at `index` of the table as the player reads it: "Week 1" for index 0. Every text the
/// player sees names weeks so; the transcript and the save files keep the index.
inline std::string weekName(int index) { return "Week " + std::to_string(index + 1); }
