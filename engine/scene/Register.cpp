/*
 * Hands the core a factory that makes a new SceneLoader for the world it is given.
 */
#include "engine/scene/Register.h"

#include <memory>

#include "engine/core/SceneLoading.h"
#include "engine/scene/SceneLoader.h"

namespace engine_scene {
void registerTypes() {
  engine::SceneLoading::install([](engine::World& world) -> std::unique_ptr<engine::SceneLoading> {
    return std::make_unique<engine::SceneLoader>(world);
  });
}
}  // namespace engine_scene
