/*
 * Builds a quad mesh from a JSON file, throwing a DataError when the "size" it holds is not two
 * positive finite numbers.
 */
#include "engine/render/Mesh.h"

#include <cmath>

#include "engine/core/JsonFile.h"
#include "engine/meta/DataError.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::loadAsset(const Json& request, const std::filesystem::path& file) {
  const std::string rel = request.at("asset").get<std::string>();
  const Json j = readJsonFile(file, rel);
  if (!j.is_object()) throw DataError(rel, "", "", "a mesh file holds a JSON object");
  auto mesh = std::make_shared<Mesh>();
  // "size" is optional: without it the mesh stays the default 1 x 1 quad.
  if (j.contains("size")) {
    const Json& s = j["size"];
    if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number())
      throw DataError(rel, "", "size", "expected two numbers");
    const float w = s[0].get<float>(), h = s[1].get<float>();
    // A zero side is refused as well, so a loaded quad has an area.
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
      throw DataError(rel, "", "size", "expected two positive finite numbers");
    mesh->size = {w, h};
  }
  return mesh;
}

}  // namespace engine
