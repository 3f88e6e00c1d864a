/*
 * Name and index requests share one template, which checks the build list, runs the callback for a
 * known scene, then passes the request to the app's loader.
 */
#include "app/SceneManager.h"

#include "app/SceneFlow.h"
#include "engine/core/World.h"
#include "engine/scene/BuildList.h"

namespace Ovaro::SceneManagement {

namespace {
template <class Scene>
void load(const Scene& scene, const std::function<void()>& onStart) {
  engine::World& world = engine::World::current();
  bool known;
  // An int is checked as a build index; a name is looked up, and a negative result means unknown.
  if constexpr (std::is_same_v<Scene, int>)
    known = tamble::app::inBuild(world, scene);
  else
    known = world.buildList().indexOf(scene) >= 0;
  if (known && onStart) onStart();
  tamble::app::loadScene(world, scene);  // refuses (and logs) an unknown scene
}
}  // namespace

void SceneManager::LoadScene(const std::string& sceneName, const std::function<void()>& onStart) {
  load(sceneName, onStart);
}

void SceneManager::LoadScene(int sceneIndex, const std::function<void()>& onStart) { load(sceneIndex, onStart); }

}  // namespace Ovaro::SceneManagement
