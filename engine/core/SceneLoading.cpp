/*
 * Keeps one process-wide factory pointer; make() returns null until install() has set it.
 */
#include "engine/core/SceneLoading.h"

namespace engine {
namespace {
SceneLoading::Factory g_factory = nullptr;
}  // namespace

void SceneLoading::install(Factory factory) { g_factory = factory; }

std::unique_ptr<SceneLoading> SceneLoading::make(World& world) { return g_factory ? g_factory(world) : nullptr; }

}  // namespace engine
