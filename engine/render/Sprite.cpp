/*
 * Builds sprites from a texture and a pixel rectangle, and turns that rectangle into texture
 * coordinates. loadAsset() reads the options, fills in defaults, loads the texture and hands over
 * to make(), which holds the range checks for both data and code. A sprite from make() therefore
 * starts with a texture and a rectangle inside it, though its public fields can be changed later
 * without a check.
 */
#include "engine/render/Sprite.h"

#include <stdexcept>
#include <string>

#include "engine/meta/Json.h"

namespace engine {

Rect Sprite::uv() const {
  // A sprite created without make() may have no texture; it gets the full range.
  if (!texture) return {0, 0, 1, 1};
  auto w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  // On a 128 x 64 texture the rectangle [64, 0, 32, 32] becomes [0.5, 0, 0.25, 0.5].
  return {rect.x / w, rect.y / h, rect.w / w, rect.h / h};
}

std::shared_ptr<Sprite> Sprite::make(std::shared_ptr<Texture> texture, Rect rect, float pixelsPerUnit, Vector2 pivot) {
  if (!texture) throw std::invalid_argument("a sprite needs a texture");
  // Negating the comparison refuses NaN too, which `pixelsPerUnit <= 0` would let through.
  if (!(pixelsPerUnit > 0)) throw std::invalid_argument("pixelsPerUnit must be positive");
  // Both sides must be 0 to mean the whole texture; a single zero side is refused below.
  if (rect.w == 0 && rect.h == 0)
    rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  // Touching the edge is allowed: x 96 with w 32 fits a texture 128 wide.
  if (!(rect.x >= 0 && rect.y >= 0 && rect.w > 0 && rect.h > 0 && rect.x + rect.w <= texture->width() &&
        rect.y + rect.h <= texture->height()))
    throw std::invalid_argument("sprite rectangle [" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                                std::to_string(rect.w) + ", " + std::to_string(rect.h) + "] is not inside the " +
                                std::to_string(texture->width()) + " x " + std::to_string(texture->height()) +
                                " texture");
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pixelsPerUnit = pixelsPerUnit;
  s->pivot = pivot;
  return s;
}

std::shared_ptr<Sprite> Sprite::loadAsset(const Json& request, const std::filesystem::path&) {
  // Returns false for an absent option, leaving `out` unset, so callers read their array only on
  // true.
  auto floats = [&](const char* key, size_t n, float* out) {
    if (!request.contains(key)) return false;
    const Json& a = request[key];
    if (!a.is_array() || a.size() != n)
      throw std::runtime_error(std::string("sprite option '") + key + "' must be an array of " + std::to_string(n) +
                               " numbers");
    for (size_t i = 0; i < n; ++i) {
      if (!a[i].is_number()) throw std::runtime_error(std::string("sprite option '") + key + "' must hold numbers");
      out[i] = a[i].get<float>();
    }
    return true;
  };
  Rect rect;
  float r[4];
  if (floats("rect", 4, r)) rect = {r[0], r[1], r[2], r[3]};
  Vector2 pivot{0.5f, 0.5f};
  float p[2];
  if (floats("pivot", 2, p)) pivot = {p[0], p[1]};
  float ppu = 100;
  if (request.contains("pixelsPerUnit")) {
    if (!request["pixelsPerUnit"].is_number())
      throw std::runtime_error("sprite option 'pixelsPerUnit' must be a number");
    ppu = request["pixelsPerUnit"].get<float>();
  }
  // The texture is loaded after the option types are checked, so a malformed option fails without
  // loading an image.
  auto texture = Assets::load<Texture>(request.at("asset").get<std::string>());
  auto s = make(std::move(texture), rect, ppu, pivot);
  if (request.contains("name") && request["name"].is_string()) s->name = request["name"].get<std::string>();
  return s;
}

}  // namespace engine
