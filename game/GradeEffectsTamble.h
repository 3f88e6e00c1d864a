#pragma once
// What a grade does besides the counters: the score and the run's record, the transcript line, the
// phone's buzz and the lane's cue on a pass, the miss cue, and the lane and result animators with
// their timed resets. The counters' rules run in the middle (the caller's `count`), where they run
// in a tap: after the sound, before the animations. Any play mode uses it with its own lanes.
#include <cstdint>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "game/ScoreTamble.h"
#include "game/TypeNote.h"

namespace Ovaro {
enum class AudioList : int32_t;
}

class GradeEffectsTamble {
 public:
  static constexpr float kPassResetSeconds = 1.0f;    // the lane animator's "Pass"
  static constexpr float kResultResetSeconds = 0.5f;  // "Check" and "Miss"
  static constexpr int64_t kPassVibrationMs = 200;
  static constexpr int kGradeMiss = 3;  // "Check" on a miss

  /// What a lane shows and plays; the animators may be empty.
  struct Lane {
    engine::Ref<engine::Animator> lane;    // "Pass", "Miss"
    engine::Ref<engine::Animator> result;  // "Check"
    Ovaro::AudioList cue{};                // the pass cue
  };

  /// The reset routines run on `host`; `score` is the week's (or song's) score.
  GradeEffectsTamble(engine::Behaviour& host, ScoreTamble& score) : host_(host), score_(score) {}

  /// A tap in `lane` passed a note of `noteLane` with `grade` (1 or 2).
  void Pass(TypeNote lane, const Lane& looks, int grade, TypeNote noteLane, const std::function<void()>& count);
  /// A tap in `lane` found no note while a week ran: nothing sounds, moves or counts for the game,
  /// but the score takes it (the combo ends; accuracy counts it as a miss).
  void Ghost(TypeNote lane);
  /// A note of `lane` reached the end line.
  void Miss(TypeNote lane, const Lane& looks, const std::function<void()>& count);

 private:
  void resetLater(float seconds, std::function<void()> reset);

  engine::Behaviour& host_;
  ScoreTamble& score_;
};
