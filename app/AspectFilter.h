#pragma once
// One authored screen shape and the orthographic size that suits it.
#include <string>

#include "engine/meta/Meta.h"

struct AspectFilter {
  float width = 0;
  float height = 0;
  float orthoSize = 0;

  /// width / height, or 0 when either is 0.
  [[nodiscard]] float Aspect() const { return width == 0 || height == 0 ? 0 : width / height; }
  /// "Width: {0}, Height: {1}, Aspect: {2}", each number in its shortest form.
  [[nodiscard]] std::string ToString() const;

  static void describe(engine::meta::TypeBuilder<AspectFilter>& t);
};
