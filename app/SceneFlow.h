#pragma once
// The transcript hears of every scene the player comes to see. Scenes are loaded through
// engine/scene's SceneLoader; this only watches.
#include "engine/core/World.h"

namespace tamble::app {

/// From now on each change of the active scene writes a "scene" transcript line in the frame it
/// happens, whoever made it (the current scene counts as already written). Repeat calls do nothing.
void watchScenes(engine::World& world);

}  // namespace tamble::app
