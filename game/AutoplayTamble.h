#pragma once
// A bot that plays the game as a person would: it presses the buttons of the screens it is shown
// (start, tap to play, next week, restart) after a short reaction time, and taps a lane's button when
// a note of that lane nears its check point. For each note it decides, from its own seeded generator,
// whether it hits (a share `accuracy` of the notes), and where: mostly on the middle ray, sometimes on
// an outer one; a note it fails is either left to rise or tapped between two rays. Runs with the same
// seed and accuracy play alike. It waits while the game's time stands still (a full-screen ad).
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/meta/Meta.h"

class GameControllerTamble;
class UIControllerTamble;
class PauseMenuTamble;
class ChartPlayTamble;
class ChartNoteTamble;

class AutoplayTamble : public engine::Behaviour {
 public:
  float accuracy = 0.9f;          // share of notes hit, 0 to 1
  float reactionSeconds = 0.75f;  // game time a screen button is shown before the bot presses it
  float outerShare = 0.25f;       // share of hits aimed at an outer ray (grade 2)

  /// Seeds the bot's own generator, so the game's random draws stay those of the run's seed.
  void seed(uint64_t seed) { rng_.seed(seed); }

  static void describe(engine::meta::TypeBuilder<AutoplayTamble>& t);

 protected:
  void onTick() override;
  void onAppPause(bool paused) override { inBackground_ = paused; }

 private:
  struct Plan {
    engine::Ref<engine::SceneObject> note;
    float aim = 0;    // tap once the note's height over its check point reaches this
    bool tap = true;  // false: let the note rise to the end line
  };
  void pressScreens(UIControllerTamble& ui);
  void resumeWhenBack(PauseMenuTamble& menu);
  void playLanes(GameControllerTamble& game, UIControllerTamble& ui);
  void playChart(ChartPlayTamble& play, UIControllerTamble& ui);
  Plan plan(engine::SceneObject& note);
  float uniform(float lo, float hi);

  struct ChartPlan {
    engine::Ref<ChartNoteTamble> note;
    float aim = 0;     // seconds from the note's time at which to tap
    float holdTo = 1;  // share of a hold to keep the lane down for
    bool tap = true;   // false: let the note go by
  };
  std::unordered_map<uint64_t, ChartPlan> chartPlans_;
  std::mt19937_64 rng_{1};
  static uint64_t key(engine::ObjectId id) { return uint64_t{id.index} << 32 | id.generation; }
  std::unordered_map<uint64_t, Plan> plans_;             // by note: a frame costs what is on screen, not its square
  std::vector<engine::Ref<engine::SceneObject>> notes_;  // scratch: the notes of this frame
  engine::Ref<engine::SceneObject> waitingFor_;
  double shownAt_ = 0;
  double pauseSeenAt_ = -1;  // real time the open pause menu was first seen, -1: not seen
  bool inBackground_ = false;
};
