/*
 * Each tick it looks up `key` by name and, on a press, asks for `scene`; scene watching is
 * requested only when that load call returns true.
 */
#include "app/DemoKey.h"

#include "app/SceneFlow.h"
#include "engine/codec/Describe.h"
#include "engine/scene/SceneLoader.h"
#include "game/KeyBindingTamble.h"

void DemoKey::describe(engine::meta::TypeBuilder<DemoKey>& t) {
  t.field("key", &DemoKey::key).field("scene", &DemoKey::scene);
}

void DemoKey::onTick() {
  engine::World& world = engine::World::current();
  engine::Key k = KeyBindingTamble::keyNamed(key);
  if (k != engine::Key::None && world.input().keyPressed(k) && engine::SceneLoader::of(world).load(scene))
    tamble::app::watchScenes(world);
}
