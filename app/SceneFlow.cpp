#include "app/SceneFlow.h"

#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"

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

void watchScenes(engine::World& world) { world.service<SceneWatch>(); }

}  // namespace tamble::app
