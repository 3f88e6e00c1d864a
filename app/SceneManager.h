#pragma once
// A framework utility: run a callback, then replace the loaded scenes with a scene of the build.
#include <functional>
#include <string>

namespace Ovaro::SceneManagement {

class SceneManager {
 public:
  SceneManager() = delete;

  /// Calls `onStart` (if given), then loads the build's scene `sceneName` at the end of this frame.
  /// A scene the build does not hold is refused with an error line, before `onStart` runs.
  static void LoadScene(const std::string& sceneName, const std::function<void()>& onStart = {});
  static void LoadScene(int sceneIndex, const std::function<void()>& onStart = {});
};

}  // namespace Ovaro::SceneManagement
