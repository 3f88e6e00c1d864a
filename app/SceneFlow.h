#pragma once
// What every scene move of the app shell shares: moves go only to scenes of the build list (an
// unknown one is logged and refused, not left to fail at the end of the frame), and the transcript
// hears of every scene the player comes to see.
#include <string_view>

#include "engine/core/World.h"

namespace tamble::app {

/// Asks for the build's scene `name` to replace the loaded scenes at the end of this frame; the
/// objects that ask (a button in its click handler) stay whole until then. False, with an error
/// line, when the build list holds no such scene.
bool loadScene(engine::World& world, std::string_view name);
bool loadScene(engine::World& world, int buildIndex);
/// The build list holds this index.
bool inBuild(engine::World& world, int buildIndex);

/// From now on each change of the active scene writes a "scene" transcript line in the frame it
/// happens, whoever made it (the current scene counts as already written). Repeat calls do nothing.
void watchScenes(engine::World& world);

}  // namespace tamble::app
