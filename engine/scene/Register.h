#pragma once
// Installs the world's scene loading (engine/core reaches it through SceneLoading). The program,
// test mains, fuzz targets and tools call this once at start-up, after the registerTypes of the
// modules below; a world can load scenes only after it.
namespace engine_scene {
void registerTypes();
}  // namespace engine_scene
