#include "Ovaro/Util/Bool.h"

#include <cmath>

#include "Ovaro/Util/Float.h"
#include "engine/ui/EventSystem.h"

namespace Ovaro {

bool Bool::ColorCompare(engine::Color a, engine::Color b, int32_t acurate) {
  auto scale = static_cast<float>(acurate);
  auto same = [scale](float x, float y) { return std::trunc(x * scale) == std::trunc(y * scale); };
  return same(a.r, b.r) && same(a.g, b.g) && same(a.b, b.b) && same(a.a, b.a);
}

bool Bool::IsPointerOverUIObject(engine::ui::EventSystem& eventSystem, engine::Vector2 position) {
  // Cast at the position asked about, both coordinates: where the pointer happens to be is not the question.
  // no reset: scratch space, emptied before each use
  static std::vector<engine::ui::EventSystem::Hit> hits;  // reused: main thread only
  eventSystem.raycastAll(position, hits);
  bool hit = !hits.empty();
  hits.clear();
  return hit;
}

bool Bool::insideCircle(float radius, engine::Vector3 from, engine::Vector3 to) {
  float dx = to.x - from.x;
  float dy = to.y - from.y;
  return Float::pow(Float::sqrt(dx * dx + dy * dy), 2) < Float::pow(radius, 2);
}

}  // namespace Ovaro
