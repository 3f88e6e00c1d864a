/*
 * Loads scenes at once, at the SceneChange stage or in the background, and clones objects at run
 * time. A new scene is built aside with a SceneBuilder and only then swaps out the loaded ones
 * through replaceScenes(). load() merely stores a path in requested_, and loadInBackground() an
 * entry in background_; changeScenes(), called from the world's hook, carries both on. Clones use
 * the same builder but join an existing scene and are woken here.
 */
#include "engine/scene/SceneLoader.h"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/meta/Json.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/Template.h"

namespace engine {
namespace {
std::unique_ptr<Scene> newScene(const std::string& path, int buildIndex) {
  auto s = std::make_unique<Scene>();
  s->path = path;
  s->buildIndex = buildIndex;
  s->name = std::filesystem::path(path).stem().string();
  return s;
}
}  // namespace

SceneLoader::SceneLoader(World& world) : world_(world) {
  // The hook lives as long as the world, which drops its services last.
  world.addHook(Stage::SceneChange, [this] { changeScenes(); });
}
SceneLoader::~SceneLoader() = default;

// A name from the build list wins; otherwise a bare "Menu" becomes "scenes/Menu.json", while text
// with a slash or ".json" is kept. That path is then compared with the list, and buildIndex stays
// -1 without a match.
std::string SceneLoader::resolve(std::string_view nameOrPath, int& buildIndex) const {
  buildIndex = buildList_.indexOf(nameOrPath);
  if (buildIndex >= 0) return buildList_.paths()[static_cast<size_t>(buildIndex)];
  std::string p(nameOrPath);
  if (p.find('/') == std::string::npos && p.find(".json") == std::string::npos) p = "scenes/" + p + ".json";
  for (size_t i = 0; i < buildList_.paths().size(); ++i)
    if (buildList_.paths()[i] == p) buildIndex = static_cast<int>(i);
  return p;
}

std::string SceneLoader::pathAt(int buildIndex) const {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= buildList_.paths().size())
    throw std::out_of_range("no scene at build index " + std::to_string(buildIndex));
  return buildList_.paths()[static_cast<size_t>(buildIndex)];
}

bool SceneLoader::inBuild(int buildIndex) const {
  return buildIndex >= 0 && static_cast<size_t>(buildIndex) < buildList_.paths().size();
}

SceneLoader::Built SceneLoader::build(std::string_view nameOrPath) {
  int index = -1;
  std::string path = resolve(nameOrPath, index);
  Built built{newScene(path, index), {}};
  SceneBuilder b(world_, path);
  b.parseFile(path);
  built.roots = b.buildAll(*built.scene, nullptr);
  return built;
}

// Takes a scene that is already built, because unloading comes first and cannot be undone here.
Scene& SceneLoader::replaceScenes(Built built) {
  world_.unloadScenes();
  return world_.installScene(std::move(built.scene), built.roots);
}

Scene& SceneLoader::loadNow(std::string_view nameOrPath) {
  // Built whole aside first: bad data leaves the loaded scenes untouched.
  return replaceScenes(build(nameOrPath));
}

Scene& SceneLoader::loadNow(int buildIndex) { return loadNow(pathAt(buildIndex)); }

bool SceneLoader::load(std::string_view name) {
  // Only scenes of the build: an unknown one is refused now rather than failing at the end of the frame.
  if (buildList_.indexOf(name) < 0) {
    DebugLog::error(fmt::format("cannot load scene \"{}\": it is not in the build list", name));
    return false;
  }
  int index = -1;
  // Only remembered until changeScenes() runs; another request before then replaces this one.
  requested_ = resolve(name, index);
  return true;
}

bool SceneLoader::load(int buildIndex) {
  if (!inBuild(buildIndex)) {
    DebugLog::error(
        fmt::format("cannot load scene {}: the build list has {} scenes", buildIndex, buildList_.paths().size()));
    return false;
  }
  requested_ = pathAt(buildIndex);
  return true;
}

std::shared_ptr<AsyncLoad> SceneLoader::loadInBackground(int buildIndex) {
  return loadInBackground(pathAt(buildIndex));
}

// Reads nothing yet and does not insist on the build list; a bad path shows up later as the
// handle's error_.
std::shared_ptr<AsyncLoad> SceneLoader::loadInBackground(std::string_view nameOrPath) {
  Pending p;
  p.path = resolve(nameOrPath, p.buildIndex);
  p.async = std::make_shared<AsyncLoad>();
  auto handle = p.async;
  background_.push_back(std::move(p));
  return handle;
}

void SceneLoader::changeScenes() {
  advanceBackground();
  // Cleared before loading, so a scene that fails is not tried again at the next stage. Running
  // after the background loads, it replaces a scene they have just swapped in.
  if (std::optional<std::string> path = std::exchange(requested_, std::nullopt)) {
    try {
      loadNow(*path);
    } catch (const std::exception& e) {
      DebugLog::error(fmt::format("scene load failed: {}", e.what()));
      throw;
    }
  }
}

// Moves each load on by one step per call: parse the file, build a batch, then wait or swap. `i`
// grows only when an entry stays, since an erase puts the next one at the same index.
void SceneLoader::advanceBackground() {
  constexpr size_t kBatch = 32;
  for (size_t i = 0; i < background_.size();) {
    Pending& p = background_[i];
    const std::shared_ptr<AsyncLoad> async = p.async;
    bool taken = false;  // out of the list: `p` no longer names it
    try {
      if (!p.builder) {
        p.builder = std::make_unique<SceneBuilder>(world_, p.path);
        p.builder->parseFile(p.path);
        async->progress_ = 0.1f;
        ++i;
        continue;
      }
      if (!p.builder->finished()) {
        if (!p.builder->scene()) p.builder->beginBuild(newScene(p.path, p.buildIndex));
        p.builder->buildSome(kBatch);
        // Building spans 0.1 to 0.9: with 50 entries, one batch is 32 of 100 steps, giving 0.1 +
        // 0.8 * 0.32 = 0.356.
        async->progress_ = 0.1f + 0.8f * p.builder->fractionBuilt();
        if (p.builder->finished()) async->progress_ = 0.9f;
        ++i;
        continue;
      }
      if (!async->activateWhenReady) {
        if (async.use_count() > 2) {  // held by someone besides this list and `async` here
          ++i;
          continue;
        }
        background_.erase(background_.begin() + static_cast<long>(i));  // abandoned
        continue;
      }
      // The roots are copied out because the erase below destroys the builder; with the scene
      // taken, its destructor releases nothing.
      Built built{p.builder->takeScene(), p.builder->roots()};
      background_.erase(background_.begin() + static_cast<long>(i));
      taken = true;
      replaceScenes(std::move(built));
      async->done_ = true;
    } catch (const std::exception& e) {
      async->error_ = e.what();
      DebugLog::error(fmt::format("background scene load failed: {}", e.what()));
      async->done_ = true;
      // If the entry is already gone, index i no longer names this load, and erasing there would
      // hit another one.
      if (!taken) background_.erase(background_.begin() + static_cast<long>(i));
    }
  }
}

void SceneLoader::worldEnding() {
  // Unfinished loads hold objects that nothing else owns yet; they go while the world still holds them.
  requested_.reset();
  background_.clear();
}

// The array holds one object, so there is one root to return. It joins the parent's scene, or the
// active scene without a parent, and wakes only when fully built.
SceneObject& SceneLoader::clone(const Template& t, Transform* parent) {
  SceneBuilder b(world_, "template '" + t.path + "'");
  b.parse(Json::array({t.object()}));
  Scene& target = parent ? *parent->sceneObject().scene() : world_.activeScene();
  std::vector<SceneObject*> roots = b.buildAll(target, parent);
  world_.bringToLife(roots);
  return *roots.front();
}

SceneObject& SceneLoader::clone(const SceneObject& original, Transform* parent) {
  // Going through JSON, the copy holds just what describe() writes, and a component type without a
  // factory throws before anything is built.
  Json description = SceneBuilder::describe(original);
  SceneBuilder b(world_, "clone of '" + original.name() + "'");
  b.parse(Json::array({description}));
  Scene& target = parent ? *parent->sceneObject().scene() : world_.activeScene();
  std::vector<SceneObject*> roots = b.buildAll(target, parent);
  world_.bringToLife(roots);
  return *roots.front();
}

}  // namespace engine
