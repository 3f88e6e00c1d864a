#pragma once

namespace demo {
/// Registers the engine demo scene's behaviour ("Demo.LoopDemo").
void registerTypes();
}  // namespace demo
