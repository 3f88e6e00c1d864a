#pragma once
// The clock of play and the track it follows. Notes rise by this clock's seconds and the spawner
// counts them, and a tap is judged at this clock's reading for the moment the tap happened, so
// neither depends on the frame that drew or handled it. The clock also starts a play's track on the
// background-music source at the phase that puts a chosen moment of play on a downbeat, and holds
// the track in place while game time stands still (a pause, a full-screen ad).
//
// One per world (a service), so a new world starts it afresh.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

class MusicClockTamble : public engine::Service {
 public:
  explicit MusicClockTamble(engine::World& world);
  /// The current world's clock.
  static MusicClockTamble& current() { return engine::World::current().service<MusicClockTamble>(); }

  /// Seconds of play at the frame being run.
  [[nodiscard]] double now() const;
  /// Seconds of play at `moment` on the world's real clock (an input event's moment). Play stands
  /// still while game time does, and no moment before the previous frame counts: an event that old
  /// was handled then.
  [[nodiscard]] double at(double moment) const;
  /// Seconds of play at the input being handled now (see engine::Input::moment()).
  [[nodiscard]] double atInput() const;

  /// The track that plays: its clip's name, tempo and the first beat heard from its start or last
  /// resume, on the transcript's clock (real time).
  struct Track {
    std::string clip;
    double bpm = 0;
    double firstBeat = 0;
  };
  [[nodiscard]] const Track& track() const { return track_; }
  [[nodiscard]] bool hasTrack() const { return track_.bpm > 0; }

  /// Starts `clip` looping on the background-music source so that a downbeat (a beat of a grid of
  /// `bpm` through `firstBeat` seconds into the clip, counted in bars of four) is heard `lead`
  /// seconds of play from now: the first such downbeat the track reaches from a start at or after
  /// its beginning. The player's audio offset plays it that much ahead. Nothing happens without a
  /// clip, a tempo or the source.
  void startTrack(const std::shared_ptr<engine::AudioClip>& clip, double bpm, double firstBeat, double lead);
  /// Holds the track where it is (true) or lets it go on from there (false). The clock does this
  /// itself at the start of every frame, by whether game time runs; a track that goes on writes a
  /// new "music" line with its beats' new times.
  void hold(bool held);

 private:
  engine::World& world_;
  Track track_;
  double heldAt_ = -1;  // real time at which the hold began; negative when not held
  float volume_ = 1;    // the source's volume before the hold
};
