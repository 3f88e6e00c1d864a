/*
 * Runs a start callback and then asks the engine's SceneLoader for a scene of the build, chosen by
 * name or by index; both LoadScene overloads go through the template load, which works on the
 * current world.
 */
#include "app/SceneManager.h"

#include <type_traits>

#include "app/SceneFlow.h"
#include "engine/core/World.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneLoader.h"

namespace Ovaro::SceneManagement {

namespace {
template <class Scene>
void load(const Scene& scene, const std::function<void()>& onStart) {
  engine::World& world = engine::World::current();
  engine::SceneLoader& scenes = engine::SceneLoader::of(world);
  // Looked up ahead of the load so that onStart does not run for a scene that will be refused.
  bool known = false;
  if constexpr (std::is_same_v<Scene, int>)
    known = scenes.inBuild(scene);
  else
    known = scenes.buildList().indexOf(scene) >= 0;
  if (known && onStart) onStart();
  if (scenes.load(scene)) tamble::app::watchScenes(world);  // refuses (and logs) an unknown scene
}
}  // namespace

void SceneManager::LoadScene(const std::string& sceneName, const std::function<void()>& onStart) {
  load(sceneName, onStart);
}

void SceneManager::LoadScene(int sceneIndex, const std::function<void()>& onStart) { load(sceneIndex, onStart); }

}  // namespace Ovaro::SceneManagement
