#pragma once

namespace program {
/// Registers the types of every module a scene or save file may name, bottom layer first. Shared with
/// the tools that read the game's data (fuzz targets, the save checker, benchmarks).
void registerTypes();
}  // namespace program
