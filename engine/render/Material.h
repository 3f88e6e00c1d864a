#pragma once
// A material: a shader name, a tint, a main texture and named float properties. Renderers share an
// authored material until code asks for their own instance (Renderer::material()), which is a copy.
// Data file (assets/materials/x.json): {"shader": "Sprites/HorizontalFill", "color": [1, 1, 1, 1],
//   "mainTexture": "sprites/bar.png", "floats": {"_Horizontal": 1}}.
//
// Shaders the renderers understand:
//   "Sprites/Default"         the texture times the colour
//   "Sprites/HorizontalFill"  as Default, drawn only from the left edge to the fraction "_Horizontal"
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/render/Texture.h"

namespace engine {

class Material : public Asset {
 public:
  static constexpr const char* kDefaultShader = "Sprites/Default";
  static constexpr const char* kHorizontalFill = "Sprites/HorizontalFill";

  std::string shader = kDefaultShader;
  Color color = Color::white();
  std::shared_ptr<Texture> mainTexture;

  /// Sets a named float; allocates only the first time a name is set.
  void setFloat(std::string_view name, float value);
  /// The named float, or `fallback` when it was never set.
  [[nodiscard]] float getFloat(std::string_view name, float fallback = 0) const;
  [[nodiscard]] bool hasFloat(std::string_view name) const;
  [[nodiscard]] const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

  /// A copy that can be changed without touching this one.
  [[nodiscard]] std::shared_ptr<Material> instance() const;

  static std::shared_ptr<Material> loadAsset(const Json& request, const std::filesystem::path& file);

 private:
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine
