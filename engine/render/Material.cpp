/*
 * Keeps a material's named floats in a list searched from the front, copies materials, and builds
 * them from JSON data files. loadAsset() starts from a default Material and overwrites just the
 * fields the file holds, so an omitted field keeps its default. The first wrong value or unknown
 * key ends the load with a DataError, and no half-filled material is returned.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <limits>

#include "engine/core/JsonFile.h"
#include "engine/meta/DataError.h"

namespace engine {

void Material::setFloat(std::string_view name, float value) {
  // A stored string compares with a string_view directly, so updating a known name builds no
  // temporary string.
  for (auto& [n, v] : floats_)
    if (n == name) {
      v = value;
      return;
    }
  floats_.emplace_back(std::string(name), value);
}

float Material::getFloat(std::string_view name, float fallback) const {
  for (const auto& [n, v] : floats_)
    if (n == name) return v;
  return fallback;
}

bool Material::hasFloat(std::string_view name) const {
  for (const auto& f : floats_)
    if (f.first == name) return true;
  return false;
}

std::shared_ptr<Material> Material::instance() const {
  // The copy gets its own shader name, colour and floats, but only the texture pointer is copied:
  // both materials show the same texture object.
  auto m = std::make_shared<Material>(*this);
  m->name = name + " (Instance)";
  return m;
}

std::shared_ptr<Material> Material::loadAsset(const Json& request, const std::filesystem::path& file) {
  const std::string rel = request.at("asset").get<std::string>();
  const Json j = readJsonFile(file, rel);
  auto bad = [&](const std::string& field, const std::string& why) { return DataError(rel, "", field, why); };
  if (!j.is_object()) throw bad("", "a material file holds a JSON object");
  // A float field takes finite numbers a float can hold: anything else would be undefined to narrow.
  auto number = [&](const Json& v, const std::string& field) {
    if (!v.is_number()) throw bad(field, "expected a number");
    const double d = v.get<double>();
    // Checked as a double before narrowing: 1e39 is finite here but above the float maximum of
    // about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      throw bad(field, "the number is beyond what a float holds");
    return static_cast<float>(d);
  };
  auto m = std::make_shared<Material>();
  for (auto& [key, v] : j.items()) {
    if (key == "shader") {
      if (!v.is_string()) throw bad(key, "expected a string");
      m->shader = v.get<std::string>();
    } else if (key == "color") {
      if (!v.is_array() || v.size() != 4) throw bad(key, "expected [r, g, b, a]");
      m->color = {number(v[0], key), number(v[1], key), number(v[2], key), number(v[3], key)};
    } else if (key == "mainTexture") {
      if (!v.is_string()) throw bad(key, "expected a path");
      try {
        m->mainTexture = Assets::load<Texture>(v.get<std::string>());
      } catch (const DataError&) {
        // Passed on unchanged to keep the location it already carries; other exceptions are
        // rewrapped below to name this file and key.
        throw;
      } catch (const std::exception& e) {
        throw bad(key, e.what());  // a path that leaves the assets folder, say
      }
    } else if (key == "floats") {
      if (!v.is_object()) throw bad(key, "expected an object of numbers");
      // The joined path makes an error point at, say, "floats._Horizontal" and not just at
      // "floats".
      for (auto& [fname, fv] : v.items()) m->setFloat(fname, number(fv, "floats." + fname));
    } else {
      // A misspelt key stops the load instead of silently leaving a default in place.
      throw bad(key, "unknown field");
    }
  }
  return m;
}

}  // namespace engine
