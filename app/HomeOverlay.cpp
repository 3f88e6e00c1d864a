#include "app/HomeOverlay.h"

#include <algorithm>

#include "engine/meta/Meta.h"
#include "engine/ui/EventSystem.h"

void HomeOverlay::describe(engine::meta::TypeBuilder<HomeOverlay>& t) {
  t.field("homeButton", &HomeOverlay::homeButton).field("hiddenIn", &HomeOverlay::hiddenIn);
}

void HomeOverlay::onWake() {
  ManagerSingleton<HomeOverlay>::onWake();
  if (instance.get() != this) return;  // a copy, removed at the end of the frame
  if (engine::SceneObject* b = homeButton.get())
    engine::ui::EventSystem::current().mapKey(engine::Key::Escape, b->name());
}

void HomeOverlay::onTick() {
  engine::SceneObject* button = homeButton.get();
  if (!button) return;
  engine::Scene& scene = engine::World::current().activeScene();
  // A new scene is always built while the old one still exists, so its address differs.
  if (&scene == seen_) return;
  seen_ = &scene;
  bool hidden = std::find(hiddenIn.begin(), hiddenIn.end(), scene.name) != hiddenIn.end();
  button->setActive(!hidden);
}
