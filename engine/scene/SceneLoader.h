#pragma once
// The world's scene loading: which file a scene name or build index means, the load asked for at
// the end of the frame, and background loads built a batch of objects per frame. The world owns
// one (through SceneLoading); built scenes come back to the world, which keeps the loaded scenes
// and brings them to life.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneLoading.h"
#include "engine/scene/BuildList.h"

namespace engine {

class World;
class SceneBuilder;

class SceneLoader final : public SceneLoading {
 public:
  explicit SceneLoader(World& world);
  ~SceneLoader() override;
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;
  SceneLoader(SceneLoader&&) = delete;
  SceneLoader& operator=(SceneLoader&&) = delete;

  BuildList& buildList() override { return buildList_; }
  /// The scene file a build-list name, a bare name ("MHome": scenes/MHome.json) or a path means;
  /// `buildIndex` is its place in the build list, or -1.
  std::string resolve(std::string_view nameOrPath, int& buildIndex) const;
  /// The path at a build index; throws std::out_of_range.
  [[nodiscard]] std::string pathAt(int buildIndex) const override;

  /// Builds a scene whole, aside from the loaded ones. Throws DataError on bad data.
  Built build(std::string_view nameOrPath) override;

  /// Asks for a load at the end of the frame (the last request wins).
  void request(std::string_view nameOrPath) override;
  /// The path asked for, once.
  std::optional<std::string> takeRequest() override;

  std::shared_ptr<AsyncLoad> loadInBackground(std::string_view nameOrPath) override;
  /// One piece of work per background load (read and parse, then a batch of objects, then the
  /// replacement, which `install` carries out). A failed load ends with its error, logged.
  void advance(const std::function<void(Built)>& install) override;

  /// Drops every unfinished load (its objects are released).
  void clear() override;

  std::vector<SceneObject*> buildClone(const Template& t, Transform* parent) override;
  std::vector<SceneObject*> buildClone(const SceneObject& original, Transform* parent) override;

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
