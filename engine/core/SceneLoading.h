#pragma once
// How the world reaches scene loading, which stands a layer above it (engine/scene: scene files, the
// build list, the scene builder). The world owns one, made on first use by the factory engine/scene
// installs when its types are registered; a world in a program that never installed one cannot load
// scenes and says so.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class World;
class Transform;
class Template;
class BuildList;

class SceneLoading {
 public:
  virtual ~SceneLoading() = default;
  SceneLoading() = default;
  SceneLoading(const SceneLoading&) = delete;
  SceneLoading& operator=(const SceneLoading&) = delete;
  SceneLoading(SceneLoading&&) = delete;
  SceneLoading& operator=(SceneLoading&&) = delete;

  using Factory = std::unique_ptr<SceneLoading> (*)(World& world);
  /// Set once at start-up, before worlds load scenes; not a per-test slot (registration is not reset).
  static void install(Factory factory);
  /// A loader for `world`, or nullptr when none is installed.
  static std::unique_ptr<SceneLoading> make(World& world);

  /// A scene built whole aside from the loaded ones, with its roots (not yet alive).
  struct Built {
    std::unique_ptr<Scene> scene;
    std::vector<SceneObject*> roots;
  };

  virtual BuildList& buildList() = 0;
  /// The path at a build index; throws std::out_of_range.
  [[nodiscard]] virtual std::string pathAt(int buildIndex) const = 0;
  /// Throws DataError on bad data.
  virtual Built build(std::string_view nameOrPath) = 0;
  /// Asks for a load at the end of the frame (the last request wins).
  virtual void request(std::string_view nameOrPath) = 0;
  /// The path asked for, once.
  virtual std::optional<std::string> takeRequest() = 0;
  virtual std::shared_ptr<AsyncLoad> loadInBackground(std::string_view nameOrPath) = 0;
  /// One piece of work per background load; a finished one goes to `install`.
  virtual void advance(const std::function<void(Built)>& install) = 0;
  /// Drops every unfinished load (its objects are released).
  virtual void clear() = 0;

  /// The object trees of a template, or a copy of a live tree, under `parent` (or as roots of the
  /// active scene); not yet alive.
  virtual std::vector<SceneObject*> buildClone(const Template& t, Transform* parent) = 0;
  virtual std::vector<SceneObject*> buildClone(const SceneObject& original, Transform* parent) = 0;
};

}  // namespace engine
