#include "Ovaro/Util/Bool.h"

#include <cmath>

#include "Ovaro/Util/Float.h"

namespace Ovaro {

bool Bool::ColorCompare(engine::Color a, engine::Color b, int32_t acurate) {
  auto scale = static_cast<float>(acurate);
  auto same = [scale](float x, float y) { return std::trunc(x * scale) == std::trunc(y * scale); };
  return same(a.r, b.r) && same(a.g, b.g) && same(a.b, b.b) && same(a.a, b.a);
}

bool Bool::insideCircle(float radius, engine::Vector3 from, engine::Vector3 to) {
  float dx = to.x - from.x;
  float dy = to.y - from.y;
  return Float::pow(Float::sqrt(dx * dx + dy * dy), 2) < Float::pow(radius, 2);
}

}  // namespace Ovaro
