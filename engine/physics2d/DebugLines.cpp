/*
 * Collects the debug lines drawn during a frame in the current world's service, up to a fixed
 * limit, and empties the list when the next frame starts.
 */
#include "engine/physics2d/DebugLines.h"

namespace engine {

DebugLines::DebugLines(World& world) : world_(world) {
  lines_.reserve(256);
  world.addHook(Stage::FrameStart, [this] { clear(); });
}

void DebugLines::drawRay(Vector2 origin, Vector2 direction, float length, Color color) {
  // Normalised so that length is in world units, however long the given direction is.
  Vector2 dir = direction.normalized();
  World::current().service<DebugLines>().add({origin, dir, length, color, 0});
}

void DebugLines::drawLine(Vector2 from, Vector2 to, Color color) {
  Vector2 d = to - from;
  World::current().service<DebugLines>().add({from, d.normalized(), d.length(), color, 0});
}

void DebugLines::add(const DebugLine& line) {
  if (lines_.size() >= kMaxLines) {
    ++dropped_;
    return;
  }
  lines_.push_back(line);
  // Stamped here, replacing the caller's frame value.
  lines_.back().frame = world_.time().frameCount;
}

void DebugLines::clear() {
  lines_.clear();
  dropped_ = 0;
}

}  // namespace engine
