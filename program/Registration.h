#pragma once

namespace program {
/// Registers the types of every module a scene or save file may name, bottom layer first, then the
/// engine demo scene's behaviour. Shared with the tools that read the game's data (fuzz targets, the
/// save checker, benchmarks) and with the tests that load the shipped scenes.
void registerTypes();
}  // namespace program
