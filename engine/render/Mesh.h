#pragma once
// A mesh asset. The engine's meshes are quads: a rectangle of `size` units centred on its origin.
// Data file (assets/meshes/x.json): {"size": [1, 1]}.
#include <filesystem>
#include <memory>

#include "engine/core/Asset.h"
#include "engine/math/Vector.h"

namespace engine {

class Mesh : public Asset {
 public:
  Vector2 size{1, 1};

  static std::shared_ptr<Mesh> loadAsset(const Json& request, const std::filesystem::path& file);
};

}  // namespace engine
