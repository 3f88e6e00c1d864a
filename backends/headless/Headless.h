#pragma once
// The headless backend: the simulated clock at a fixed frame rate, recorded URL requests, scripted
// input, and a run that ends after a set time or when the application quits.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace backends {

/// A request that cannot be run as given (an unknown scene, say); the message says what exists.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RunOptions {
  bool headless = false;
  bool autoplay = false;
  double accuracy = 0.9;
  std::string script;
  bool events = false;
  std::string dataDir;
  uint64_t seed = 1;
  std::string seedText;  // --seed as given; checkCommandLine reads it into `seed`
  double seconds = 0;    // 0: headless runs last 60 s unless the script quits first
  double fps = 60;
  std::string scene;
  std::string ads = "fill";
  std::vector<std::string> prefs;
  std::string screenshot;
  double screenshotAt = 1;
  bool quiet = false;
  int week = 0;            // 1-based; 0: no --week
  std::string difficulty;  // of --week (normal when not given) or --song
  std::string song;        // --song: a player's song by title
  bool classic = false;

  // Filled by the program: what the game adds once the first scene is loaded, how a scripted click
  // reaches a button, and what it prints when the run ends.
  std::function<void(engine::World&)> onStart;
  std::function<bool(engine::SceneObject&)> click;
  std::function<void(engine::World&)> onEnd;
  // Called once, when the first frame has run (the start-up benchmark times a launch to it).
  std::function<void()> onFirstFrame;
};

/// Loads the first scene (or opts.scene) and runs it on the simulated clock. Returns the exit code.
int runHeadless(const RunOptions& opts);

/// Shared by both backends: the build list, the first scene and the program's start hook. An
/// opts.scene that is neither a scene of the build nor a scene file is a UsageError naming the
/// scenes of the build.
void startWorld(engine::World& world, const RunOptions& opts);

}  // namespace backends
