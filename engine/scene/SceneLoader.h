#pragma once
// The one way to load a scene: which file a scene name or build index means, loads at once, the
// load asked for at the end of the frame, background loads built a batch of objects per frame,
// and clones of templates and live objects. A service of the world, made on first use
// (SceneLoader::of(world)); the world keeps the loaded scenes and brings what is built to life.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/BuildList.h"

namespace engine {

class SceneBuilder;
class Template;
class Transform;

class SceneLoader final : public Service {
 public:
  explicit SceneLoader(World& world);
  ~SceneLoader() override;
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;
  SceneLoader(SceneLoader&&) = delete;
  SceneLoader& operator=(SceneLoader&&) = delete;

  /// The scene loading of `world`.
  static SceneLoader& of(World& world) { return world.service<SceneLoader>(); }

  BuildList& buildList() { return buildList_; }
  /// The scene file a build-list name, a bare name ("MHome": scenes/MHome.json) or a path means;
  /// `buildIndex` is its place in the build list, or -1.
  std::string resolve(std::string_view nameOrPath, int& buildIndex) const;
  /// The path at a build index; throws std::out_of_range.
  [[nodiscard]] std::string pathAt(int buildIndex) const;
  /// The build list holds this index.
  [[nodiscard]] bool inBuild(int buildIndex) const;

  /// Loads a scene at once: unloads the loaded scenes (persistent objects stay) and brings the
  /// new one to life. Throws DataError on bad data, leaving the old scenes in place.
  Scene& loadNow(std::string_view nameOrPath);
  Scene& loadNow(int buildIndex);
  /// Asks for the build's scene to replace the loaded scenes at the end of this frame (the last
  /// request wins); whoever asks (a button in its click handler) stays whole until then. False,
  /// with an error line, when the build list holds no such scene.
  bool load(std::string_view name);
  bool load(int buildIndex);
  /// Loads in the background over several frames; see AsyncLoad. Throws std::out_of_range for an
  /// index outside the build list.
  std::shared_ptr<AsyncLoad> loadInBackground(std::string_view nameOrPath);
  std::shared_ptr<AsyncLoad> loadInBackground(int buildIndex);

  /// Clones a template; the clone keeps the template's own placement (local to `parent`).
  SceneObject& clone(const Template& t, Transform* parent = nullptr);
  /// Clones a live object with its components and children; references inside the copied
  /// tree point at the copies, references outside it are shared.
  SceneObject& clone(const SceneObject& original, Transform* parent = nullptr);

  void worldEnding() override;

 private:
  struct Built {
    std::unique_ptr<Scene> scene;
    std::vector<SceneObject*> roots;
  };
  struct Pending {
    std::string path;
    int buildIndex = -1;
    std::shared_ptr<AsyncLoad> async;
    std::unique_ptr<SceneBuilder> builder;
  };

  Built build(std::string_view nameOrPath);
  Scene& replaceScenes(Built built);
  /// The scene-change stage: one piece of work per background load (read and parse, then a batch
  /// of objects, then the replacement), then the requested load. A failed background load ends
  /// with its error, logged; a failed requested load is logged and thrown.
  void changeScenes();
  void advanceBackground();

  World& world_;
  BuildList buildList_;
  std::optional<std::string> requested_;
  std::vector<Pending> background_;
};

}  // namespace engine
