#pragma once
// The way home from scenes that have none of their own (the framework's demos): a persistent
// overlay, placed in the first scene, whose Home button shows in every scene except those listed in
// `hiddenIn` (home and the loader). The back key (Escape) presses it, as a phone's back button would.
// The first overlay to wake persists; copies in later loads remove themselves.
#include <string>
#include <vector>

#include "Ovaro/Core/Singleton.h"

class HomeOverlay : public Ovaro::ManagerSingleton<HomeOverlay> {
 public:
  engine::Ref<engine::SceneObject> homeButton;  // carries a Zorvik.MoveToScene Home move
  std::vector<std::string> hiddenIn{"Loader", "MHome"};

  static void describe(engine::meta::TypeBuilder<HomeOverlay>& t);

 protected:
  void onWake() override;
  void onTick() override;

 private:
  const engine::Scene* seen_ = nullptr;  // the active scene the button was last placed for
};
