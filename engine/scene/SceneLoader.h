#pragma once
// The world's scene loading: which file a scene name or build index means, the load asked for at
// the end of the frame, and background loads built a batch of objects per frame. The world owns
// one; built scenes come back to the world, which keeps the loaded scenes and brings them to life.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class World;
class SceneBuilder;

class SceneLoader {
 public:
  explicit SceneLoader(World& world);
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  BuildList& buildList() { return buildList_; }
  /// The scene file a build-list name, a bare name ("MHome": scenes/MHome.json) or a path means;
  /// `buildIndex` is its place in the build list, or -1.
  std::string resolve(std::string_view nameOrPath, int& buildIndex) const;
  /// The path at a build index; throws std::out_of_range.
  [[nodiscard]] std::string pathAt(int buildIndex) const;

  struct Built {
    std::unique_ptr<Scene> scene;
    std::vector<SceneObject*> roots;
  };
  /// Builds a scene whole, aside from the loaded ones. Throws DataError on bad data.
  Built build(std::string_view nameOrPath);

  /// Asks for a load at the end of the frame (the last request wins).
  void request(std::string_view nameOrPath);
  /// The path asked for, once.
  std::optional<std::string> takeRequest();

  std::shared_ptr<AsyncLoad> loadInBackground(std::string_view nameOrPath);
  /// One piece of work per background load (read and parse, then a batch of objects, then the
  /// replacement, which `install` carries out). A failed load ends with its error, logged.
  void advance(const std::function<void(Built)>& install);

  /// Drops every unfinished load (its objects are released).
  void clear();

 private:
  struct Pending {
    std::string path;
    int buildIndex = -1;
    std::shared_ptr<AsyncLoad> async;
    std::unique_ptr<SceneBuilder> builder;
  };
  World& world_;
  BuildList buildList_;
  std::optional<std::string> requested_;
  std::vector<Pending> background_;
};

}  // namespace engine
