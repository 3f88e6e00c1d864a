#pragma once
// Debug lines: drawn by code for one frame, listed for the desktop renderer to draw and for tests to
// read. The list is cleared at the start of each frame, so after a frame it holds that frame's lines.
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Vector.h"

namespace engine {

struct DebugLine {
  Vector2 origin;
  Vector2 direction;  // unit length (zero for a point)
  float length = 0;
  Color color;
  uint64_t frame = 0;  // the frame in which it was drawn
  [[nodiscard]] Vector2 end() const { return origin + direction * length; }
};

class DebugLines : public Service {
 public:
  /// Past this many lines in one frame, further lines are dropped (and counted).
  static constexpr size_t kMaxLines = 16384;

  explicit DebugLines(World& world);

  /// A line from `origin` along `direction` for `length` world units.
  static void drawRay(Vector2 origin, Vector2 direction, float length, Color color = Color::white());
  static void drawLine(Vector2 from, Vector2 to, Color color = Color::white());

  [[nodiscard]] const std::vector<DebugLine>& lines() const { return lines_; }
  [[nodiscard]] size_t dropped() const { return dropped_; }
  void add(const DebugLine& line);
  void clear();

 private:
  World& world_;
  std::vector<DebugLine> lines_;
  size_t dropped_ = 0;
};

}  // namespace engine
