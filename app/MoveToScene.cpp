#include "app/MoveToScene.h"

#include "Ovaro/Ads/AdAssignment.h"
#include "Ovaro/Audio/Audio.h"
#include "Ovaro/Core/Delegate.h"
#include "app/SceneFlow.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"

namespace Zorvik {

void MoveToScene::describe(engine::meta::TypeBuilder<MoveToScene>& t) {
  t.field("scene", &MoveToScene::scene)
      .field("sceneToLoad", &MoveToScene::sceneToLoad)
      .field("loadingPanel", &MoveToScene::loadingPanel);
}

void MoveToScene::onStart() {
  engine::ui::Button* button = getComponent<engine::ui::Button>();
  if (!button) {
    engine::DebugLog::warning("MoveToScene on \"" + name() + "\" has no button to listen to");
    return;
  }
  button->onClick.addListener([this] { LoadScene(); });
  tamble::app::watchScenes(engine::World::current());
}

void MoveToScene::LoadScene() {
  if (auto load = pending_.lock(); load && !load->isDone()) return;
  Ovaro::Audio::Play(Ovaro::AudioList::Btn, 1);
  engine::World& world = engine::World::current();
  engine::SceneLoader& scenes = engine::SceneLoader::of(world);
  if (scene == Scene::Home) {
    scenes.load(kHome);
    return;
  }
  if (!scenes.inBuild(sceneToLoad)) {
    scenes.load(sceneToLoad);  // logs the refusal
    return;
  }
  // The routine runs on the panel when there is one: the button's own menu may close in the same
  // click (the pause menu's Home), and a routine ends with its object.
  if (LoadingPanel* panel = loadingPanel.get()) {
    panel->sceneObject().setActive(true);
    Ovaro::Corountine::Invoke(LoadAsynchronously(sceneToLoad), *panel);
    return;
  }
  startRoutine(LoadAsynchronously(sceneToLoad));
}

engine::Routine MoveToScene::LoadAsynchronously(int sceneIndex) {
  engine::World& world = engine::World::current();
  if (LoadingPanel* panel = loadingPanel.get()) {
    panel->sceneObject().setActive(true);
    engine::Transcript::emit("screen", {{"name", panel->name()}});
  }
  AdAssignment::ShowAds();
  std::shared_ptr<engine::AsyncLoad> load = engine::SceneLoader::of(world).loadInBackground(sceneIndex);
  pending_ = load;
  // The new scene waits for the hold below: replacing the panel as soon as loading ends would take
  // the full bar away in the very frame that writes it, and a player would never see it.
  load->activateWhenReady = false;
  while (!load->isDone()) {
    // The offset makes the end of loading (progress 0.9) a full bar of 3 segments.
    if (LoadingPanel* panel = loadingPanel.get()) panel->fill = (load->progress() + 0.1f) * 3;
    co_await engine::wait::seconds(0.02);
    if (load->progress() == 0.9f) {
      if (LoadingPanel* panel = loadingPanel.get()) panel->fill = (load->progress() + 0.1f) * 3;
      co_await engine::wait::seconds(0.5);
      load->activateWhenReady = true;
    }
  }
  // A load that replaced the scenes took this routine with them; one that failed (and was logged)
  // must not leave the player behind a panel that never fills.
  if (LoadingPanel* panel = loadingPanel.get(); panel && !load->error().empty()) panel->sceneObject().setActive(false);
}

}  // namespace Zorvik
