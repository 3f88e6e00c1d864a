#include "engine/render/Material.h"

#include <fstream>
#include <stdexcept>

namespace engine {

void Material::setFloat(std::string_view name, float value) {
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
  auto m = std::make_shared<Material>(*this);
  m->name = name + " (Instance)";
  return m;
}

std::shared_ptr<Material> Material::loadAsset(const Json&, const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open material '" + file.string() + "'");
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object())
    throw std::runtime_error("material '" + file.string() + "' is not a JSON object");
  auto m = std::make_shared<Material>();
  for (auto& [key, v] : j.items()) {
    if (key == "shader") {
      if (!v.is_string()) throw std::runtime_error("material 'shader' must be a string");
      m->shader = v.get<std::string>();
    } else if (key == "color") {
      if (!v.is_array() || v.size() != 4) throw std::runtime_error("material 'color' must be [r, g, b, a]");
      for (const auto& c : v)
        if (!c.is_number()) throw std::runtime_error("material 'color' must be [r, g, b, a]");
      m->color = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    } else if (key == "mainTexture") {
      if (!v.is_string()) throw std::runtime_error("material 'mainTexture' must be a path");
      m->mainTexture = Assets::load<Texture>(v.get<std::string>());
    } else if (key == "floats") {
      if (!v.is_object()) throw std::runtime_error("material 'floats' must be an object of numbers");
      for (auto& [fname, fv] : v.items()) {
        if (!fv.is_number()) throw std::runtime_error("material float '" + fname + "' must be a number");
        m->setFloat(fname, fv.get<float>());
      }
    } else {
      throw std::runtime_error("material has an unknown field '" + key + "'");
    }
  }
  return m;
}

}  // namespace engine
