#include "app/HomeOverlay.h"

#include <algorithm>

#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"
#include "engine/ui/EventSystem.h"

void HomeOverlay::describe(engine::meta::TypeBuilder<HomeOverlay>& t) {
  t.field("homeButton", &HomeOverlay::homeButton).field("hiddenIn", &HomeOverlay::hiddenIn);
}

void HomeOverlay::onWake() { ManagerSingleton<HomeOverlay>::onWake(); }

void HomeOverlay::onTick() {
  engine::SceneObject* button = homeButton.get();
  if (!button) return;
  // Its own button, not one found by name: the game's menus have home buttons of the same name that
  // the back key must not press.
  if (instance.get() == this && button->activeInScene() &&
      engine::World::current().input().keyPressed(engine::Key::Escape))
    engine::ui::EventSystem::current().click(*button);
  engine::Scene& scene = engine::World::current().activeScene();
  // A new scene is always built while the old one still exists, so its address differs.
  if (&scene == seen_) return;
  seen_ = &scene;
  bool hidden = std::find(hiddenIn.begin(), hiddenIn.end(), scene.name) != hiddenIn.end();
  button->setActive(!hidden);
}
