#pragma once
// A loaded scene: its name, build index and root objects, in file order; and the handle of a
// background load. The world holds both; loading them from files is engine/scene's work.
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
 public:
  std::string name;
  std::string path;         // relative to the assets folder; empty for made-up scenes
  int buildIndex = -1;      // -1 when not in the build list
  bool persistent = false;  // the scene of persistent objects, never unloaded
  [[nodiscard]] const std::vector<SceneObject*>& roots() const { return roots_; }

 private:
  friend class World;
  friend class Transform;
  std::vector<SceneObject*> roots_;
};

/// A background scene load. Progress runs from 0 to 0.9 while it loads; done once the new scene
/// has replaced the old ones.
class AsyncLoad {
 public:
  [[nodiscard]] float progress() const { return progress_; }
  [[nodiscard]] bool isDone() const { return done_; }
  [[nodiscard]] const std::string& error() const { return error_; }

  /// While false, a finished load waits at progress 0.9 instead of replacing the loaded scenes
  /// (a loading screen can show its full bar first). A waiting load that nobody holds any longer
  /// is dropped, since nothing could ever let it through.
  bool activateWhenReady = true;

 private:
  friend class SceneLoader;
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
};

}  // namespace engine
