#pragma once
// A sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale.
// Data: {"asset": "sprites/sheet.png", "rect": [x, y, w, h], "pivot": [0.5, 0.5], "pixelsPerUnit": 100,
//        "name": "frame 3"}; every option but "asset" may be left out (the whole texture, centred, 100).
#include <memory>

#include "engine/core/Asset.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public Asset {
 public:
  std::shared_ptr<Texture> texture;
  /// Pixels of `texture`, origin at the top-left corner (as image editors count).
  Rect rect;
  /// Normalised point of the rectangle that sits on the transform: (0, 0) bottom left, (1, 1) top right.
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;

  /// Size in world units at scale 1.
  [[nodiscard]] Vector2 worldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
  /// The rectangle in texture coordinates from 0 to 1, v counted from the top row like `rect`.
  [[nodiscard]] Rect uv() const;

  /// A sprite made in code; the whole texture when `rect` is empty. Throws std::invalid_argument for a
  /// rectangle outside the texture or a non-positive pixelsPerUnit.
  static std::shared_ptr<Sprite> make(std::shared_ptr<Texture> texture, Rect rect = {}, float pixelsPerUnit = 100,
                                      Vector2 pivot = {0.5f, 0.5f});
  static std::shared_ptr<Sprite> loadAsset(const Json& request, const std::filesystem::path& file);
};

}  // namespace engine
