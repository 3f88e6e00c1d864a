/*
 * Runs the application without a window, in fixed frame steps, until the set time is over, the
 * world asks to quit or a quit signal arrives. runHeadless builds the world, has startWorld load
 * the build list and the first scene, then steps the frames and ends with the quit event and
 * onEnd. startWorld takes any world, so it does not depend on that loop.
 */
#include "backends/headless/Headless.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "backends/headless/QuitSignals.h"
#include "backends/headless/Script.h"
#include "engine/app/Application.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFiles.h"
#include "engine/core/Transcript.h"
#include "engine/core/World.h"
#include "engine/meta/Json.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneLoader.h"

namespace backends {

void startWorld(engine::World& world, const RunOptions& opts) {
  engine::SceneLoader::of(world).buildList().load();
  if (!opts.scene.empty()) {
    const engine::BuildList& build = engine::SceneLoader::of(world).buildList();
    std::string file = opts.scene;
    // A bare name becomes a path under the asset root: "Menu" gives "scenes/Menu.json". The path
    // serves only the check below; loadNow gets the text as it was given.
    if (file.find('/') == std::string::npos && file.find(".json") == std::string::npos)
      file = "scenes/" + file + ".json";
    std::error_code ec;
    if (build.indexOf(opts.scene) < 0 && !std::filesystem::is_regular_file(engine::Assets::root() / file, ec)) {
      std::string names;
      for (int i = 0; i < static_cast<int>(build.paths().size()); ++i) names += (i ? ", " : "") + build.nameAt(i);
      throw UsageError("there is no scene '" + engine::escapeForTerminal(opts.scene) +
                       "'; the scenes of the build are: " + names);
    }
    engine::SceneLoader::of(world).loadNow(opts.scene);
  } else {
    engine::SceneLoader::of(world).loadNow(0);
  }
  engine::Transcript::emit("scene", {{"name", world.activeScene().name}});
  if (opts.onStart) opts.onStart(world);
}

int runHeadless(const RunOptions& opts) {
  engine::Application::setPlatform("headless");
  engine::Application::setUrlOpener(std::make_shared<engine::RecordingUrlOpener>());
  engine::World world;

  std::unique_ptr<ScriptPlayer> player;
  if (!opts.script.empty()) {
    // Declared after the world, so it is destroyed first and can still remove its frame hook. A
    // bad script throws here, before a scene is loaded.
    player = std::make_unique<ScriptPlayer>(world, loadScriptFile(opts.script), opts.click);
  }
  startWorld(world, opts);

  // Installed once loading is over, so a signal during loading still has its previous effect.
  QuitSignals signals;
  double seconds = opts.seconds > 0 ? opts.seconds : 60;
  // Rounded to whole frames: 2.5 s at 60 fps gives 150.
  auto frames = std::lround(seconds * opts.fps);
  for (long i = 0; i < frames && !world.quitRequested() && !QuitSignals::received(); ++i) {
    world.runFrames(1, opts.fps);
    if (i == 0 && opts.onFirstFrame) opts.onFirstFrame();
  }
  if (int sig = QuitSignals::received()) engine::DebugLog::info(std::string(signalName(sig)) + " received: quitting");
  world.sendQuit();
  if (opts.onEnd) opts.onEnd(world);
  return 0;
}

}  // namespace backends
