/*
 * The stored consent flag steers one delayed step. Waking publishes the instance and marks the
 * object persistent; starting wires the buttons and calls LoadGame(). AfterDelay() then either
 * loads the scene or shows the popup. Accepting sets the flag and runs LoadGame() again, so the
 * second pass takes the loading branch.
 */
#include "app/Loader.h"

#include "Ovaro/Core/Delegate.h"
#include "app/SceneFlow.h"
#include "engine/app/Application.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"
#include "engine/scene/SceneLoader.h"

void Loader::Data::describe(engine::meta::TypeBuilder<Data>& t) {
  t.field("isPolicyAccepted", &Data::isPolicyAccepted);
}

void Loader::describe(engine::meta::TypeBuilder<Loader>& t) {
  t.field("policyPopup", &Loader::policyPopup)
      .field("policyBtn", &Loader::policyBtn)
      .field("acceptPolicyBtn", &Loader::acceptPolicyBtn)
      .field("policyUrl", &Loader::policyUrl)
      .field("delay", &Loader::delay)
      .field("sceneToLoad", &Loader::sceneToLoad);
}

void Loader::onWake() {
  engine::World& world = engine::World::current();
  world.markPersistent(sceneObject());
  instance = engine::Ref<Loader>(this);
  tamble::app::watchScenes(world);
}

// A missing button only logs a warning: LoadGame() runs either way, so a launch with consent on
// record can still move on.
void Loader::onStart() {
  if (engine::ui::Button* b = policyBtn.get())
    b->onClick.addListener([this] { OnClickPolicy(); });
  else
    engine::DebugLog::warning("Loader: no policy button to wire");
  if (engine::ui::Button* b = acceptPolicyBtn.get())
    b->onClick.addListener([this] { OnClickAcceptPolicy(); });
  else
    engine::DebugLog::warning("Loader: no accept button to wire");
  LoadGame();
}

// Runs at start and again after acceptance. The flag is read when the delay ends, not here: with
// `delay` 2, accepting hides the popup at once and the scene is requested about two seconds later.
void Loader::LoadGame() {
  if (engine::SceneObject* popup = policyPopup.get()) popup->setActive(false);
  Ovaro::Delegate::Schedule(*this, delay, [this] { AfterDelay(); });
}

void Loader::AfterDelay() {
  if (Data::instance().isPolicyAccepted) {
    engine::SceneLoader::of(engine::World::current()).load(sceneToLoad);  // scenes are watched from the wake
    return;
  }
  engine::SceneObject* popup = policyPopup.get();
  if (!popup) {
    // Without a popup the player cannot consent; going on regardless would skip the consent.
    engine::DebugLog::error("Loader: the policy is not accepted and there is no policy popup to ask with");
    return;
  }
  popup->setActive(true);
  engine::Transcript::emit("screen", {{"name", popup->name()}});
}

void Loader::OnClickPolicy() {
  bool opened = engine::Application::openUrl(policyUrl);
  engine::Transcript::emit("url", {{"address", policyUrl}, {"opened", opened}});
}

// The flag must be set before LoadGame(), whose delayed step reads it. A failed save is only
// reported, so this launch still goes on.
void Loader::OnClickAcceptPolicy() {
  Data::instance().isPolicyAccepted = true;
  // Saved at once: a launch killed before its quit must not ask again.
  const bool saved = Data::Save();
  engine::Transcript::emit("policy", {{"accepted", true}, {"saved", saved}});
  LoadGame();
}

// Once `instance` is cleared, PolicyAutoplay finds no loader and its tick just resets its timer.
void Loader::Destruct() {
  instance.reset();
  engine::World::current().destroy(sceneObject());
}

// The loader publishes itself when it wakes; a fresh process has none.
const engine::ProcessReset kResetInstance{[] { Loader::instance = {}; }};
