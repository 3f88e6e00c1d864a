/*
 * Times how long the loader's popup and accept button have both been active, and clicks the button
 * once that reaches `reactionSeconds`; any gap restarts the count.
 */
#include "app/PolicyAutoplay.h"

#include "app/Loader.h"
#include "engine/ui/EventSystem.h"

namespace tamble::app {

void PolicyAutoplay::onTick() {
  Loader* loader = Loader::instance.get();
  engine::SceneObject* popup = loader ? loader->policyPopup.get() : nullptr;
  engine::ui::Button* accept = loader ? loader->acceptPolicyBtn.get() : nullptr;
  if (!popup || !accept || !popup->activeInScene() || !accept->activeAndEnabled()) {
    shownAt_ = -1;
    return;
  }
  const double now = engine::World::current().time().realTime;
  if (shownAt_ < 0) shownAt_ = now;
  if (now - shownAt_ < reactionSeconds) return;
  // Cleared before the click, so a popup still showing gets a fresh wait: seen at 10.0, clicked
  // from 10.75, not on every later tick.
  shownAt_ = -1;
  engine::ui::EventSystem::current().click(accept->sceneObject());
}

PolicyAutoplay& attachPolicyAutoplay(engine::World& world) {
  engine::SceneObject& o = world.make("Policy Autoplay");
  world.markPersistent(o);
  return o.add<PolicyAutoplay>();
}

}  // namespace tamble::app
