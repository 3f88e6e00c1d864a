#pragma once
// The game's side of the program's runs without a person: the autoplay bot, scripted clicks and
// the summary printed when a run ends. The program calls these from its start, click and end hooks.
#include <cstdio>
#include <string>

namespace engine {
class World;
class SceneObject;
}  // namespace engine

class AutoplayTamble;

/// Adds the autoplay bot, with `accuracy` from 0 to 1, on a persistent object so that it keeps
/// playing across scene loads. Its generator is seeded from the engine's, so the run's seed fixes it.
AutoplayTamble& attachAutoplay(engine::World& world, double accuracy);

/// A scripted click on an object: press, release and click through the UI event system, as a tap on
/// it would. False when the object is hidden or takes no clicks.
bool clickButton(engine::SceneObject& button);

/// A few readable lines on what the run did: weeks begun and completed, passes by grade, misses,
/// losses and restarts.
std::string runSummary(engine::World& world);
void printSummary(engine::World& world, std::FILE* out);
