#pragma once
// The game's side of the program's runs without a person: the autoplay bot, scripted clicks and
// the summary printed when a run ends. The program calls these from its start, click and end hooks.
#include <cstdio>
#include <string>

#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "game/Chart.h"

class AutoplayTamble;

/// Adds the autoplay bot, with `accuracy` from 0 to 1, on a persistent object so that it keeps
/// playing across scene loads. Its generator is seeded from the engine's, so the run's seed fixes it.
AutoplayTamble& attachAutoplay(engine::World& world, double accuracy);

/// Starts the run straight into play once the gameplay scene shows its home screen: week `week`'s
/// song (0-based) at `difficulty`, or with `classic` Classic's first week; the tap-to-play panel is
/// pressed too. Lives on a persistent object until it has done so.
void requestStart(engine::World& world, int week, const std::string& difficulty, bool classic);

/// The same for a player's own song at the chart of `difficulty`: the song library keeps it.
void requestSongStart(engine::World& world, Song song, const std::string& difficulty);

/// A scripted click on an object: press, release and click through the UI event system, as a tap on
/// it would. False when the object is hidden or takes no clicks.
bool clickButton(engine::SceneObject& button);

/// A few readable lines on what the run did: weeks begun and completed, passes by grade, misses,
/// losses and restarts.
std::string runSummary(engine::World& world);
void printSummary(engine::World& world, std::FILE* out);

/// What requestStart leaves behind until the home screen shows.
class StartRequestTamble : public engine::Behaviour {
 public:
  int week = -1;  // -1: Classic
  std::string difficulty;
  bool keptSong = false;  // the song library's kept song instead of a week

  static void describe(engine::meta::TypeBuilder<StartRequestTamble>& t);

 protected:
  void onTick() override;

 private:
  bool done_ = false;
};
