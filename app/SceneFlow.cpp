#include "app/SceneFlow.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/scene/BuildList.h"

namespace tamble::app {

namespace {

// Per world, so a test's fresh world starts unwatched.
class SceneWatch final : public engine::Service {
 public:
  explicit SceneWatch(engine::World& world) : world_(world) {
    shown_ = &world.activeScene();
    // After the end of frame, where loads replace the scenes. The hook lives as long as the world.
    world.addHook(engine::Stage::Render, [this] { check(); });
  }

 private:
  void check() {
    engine::Scene& now = world_.activeScene();
    // A new scene is always built while the old one still exists, so its address differs.
    if (&now == shown_) return;
    shown_ = &now;
    engine::Transcript::emit("scene", {{"name", now.name}});
  }

  engine::World& world_;
  const engine::Scene* shown_ = nullptr;
};

}  // namespace

bool inBuild(engine::World& world, int buildIndex) {
  return buildIndex >= 0 && static_cast<size_t>(buildIndex) < world.buildList().paths().size();
}

bool loadScene(engine::World& world, std::string_view name) {
  if (world.buildList().indexOf(name) < 0) {
    engine::DebugLog::error(fmt::format("cannot load scene \"{}\": it is not in the build list", name));
    return false;
  }
  watchScenes(world);
  world.loadScene(name);
  return true;
}

bool loadScene(engine::World& world, int buildIndex) {
  if (!inBuild(world, buildIndex)) {
    engine::DebugLog::error(fmt::format("cannot load scene {}: the build list has {} scenes", buildIndex,
                                        world.buildList().paths().size()));
    return false;
  }
  watchScenes(world);
  world.loadScene(buildIndex);
  return true;
}

void watchScenes(engine::World& world) { world.service<SceneWatch>(); }

}  // namespace tamble::app
