#pragma once
// A scene move on a UI button. A tap plays the button cue, then either goes home to "MHome" at
// once or loads the build's scene `sceneToLoad` in the background behind `loadingPanel`, with a
// paced ad request as the load begins. While a background move is under way, further taps on any
// mover are ignored: a second load of the same scene would replace it twice.
#include <memory>

#include "app/LoadingPanel.h"
#include "engine/core/World.h"
#include "engine/meta/EnumNames.h"

namespace Zorvik {

class MoveToScene : public engine::Behaviour {
 public:
  enum class Scene : int { Home = 0, Custom = 1 };

  Scene scene = Scene::Home;
  int sceneToLoad = 0;  // build index of a Custom move
  engine::Ref<LoadingPanel> loadingPanel;

  /// The name of the home scene.
  static constexpr const char* kHome = "MHome";

  static void describe(engine::meta::TypeBuilder<MoveToScene>& t);

 protected:
  void onStart() override;

 private:
  void LoadScene();
  engine::Routine LoadAsynchronously(int sceneIndex);

  /// The background load of the move under way, if any.
  // no reset: a weak handle, empty once its world's load is gone
  static inline std::weak_ptr<engine::AsyncLoad> pending_;
};

}  // namespace Zorvik

// Authored data names the kind of move: {"scene": "Custom"}; numbers are read too.
ENGINE_ENUM_NAMES(Zorvik::MoveToScene::Scene, "Home", "Custom");
