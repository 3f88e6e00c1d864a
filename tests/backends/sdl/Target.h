#pragma once
// A world drawn by the desktop renderer into a memory surface through SDL's software renderer: no
// display needed. The camera looks at the origin with 10 pixels to a world unit.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "backends/sdl/SceneRenderer.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tests/support/World.h"

namespace tamble::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
  /// Every channel within `tolerance` of `o`.
  [[nodiscard]] bool near(Rgb o, int tolerance = 8) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
  }
};
inline std::ostream& operator<<(std::ostream& os, Rgb c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
inline Rgb rgbOf(engine::Color c) {
  auto b = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  return {b(c.r), b(c.g), b(c.b)};
}

/// Reads a pixel of an ARGB8888 surface, (0, 0) at the top left.
inline Rgb pixelOf(SDL_Surface* s, int x, int y) {
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return {-1, -1, -1};
  auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
  Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
  Uint8 r, g, b;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return {r, g, b};
}

class TargetTest : public WorldTest {
 public:
  static constexpr int kW = 90, kH = 160;
  static constexpr engine::Color kBackground{0.1f, 0.2f, 0.3f, 1};

 protected:
  explicit TargetTest(int width = kW + 40, int height = kH) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) ADD_FAILURE() << SDL_GetError();
    scene = std::make_unique<backends::sdl::SceneRenderer>(renderer);
    engine::Screen::setSize(kW, kH);
    engine::SceneObject& cam = world->make("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    camera = &cam.add<engine::Camera>();
    camera->orthographicSize = 8;  // 16 units over 160 pixels
    camera->backgroundColor = kBackground;
  }
  ~TargetTest() override {
    scene.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }

  /// Draws the world's current state into the viewport (by default: the left 90 x 160 pixels).
  void draw(backends::sdl::Viewport vp = {0, 0, kW, kH}) {
    scene->draw(*world, vp);
    SDL_RenderFlush(renderer);
  }
  [[nodiscard]] Rgb at(int x, int y) const { return pixelOf(surface, x, y); }
  /// Keeps the picture as `name`.png in $TAMBLE_TEST_SHOTS, when that is set, for a person to look at.
  void keep(const std::string& name) const {
    if (const char* dir = std::getenv("TAMBLE_TEST_SHOTS"); dir && *dir)
      IMG_SavePNG(surface, (std::filesystem::path(dir) / (name + ".png")).c_str());
  }

  static std::shared_ptr<engine::Texture> solid(engine::Color c, int w = 4, int h = 4) {
    Rgb v = rgbOf(c);
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) {
      px.push_back(static_cast<uint8_t>(v.r));
      px.push_back(static_cast<uint8_t>(v.g));
      px.push_back(static_cast<uint8_t>(v.b));
      px.push_back(255);
    }
    return engine::Texture::fromPixels(w, h, std::move(px));
  }
  /// A sprite renderer showing a `size` x `size` unit square of colour `c` at `where`.
  engine::SpriteRenderer& square(engine::Color c, engine::Vector3 where, float size = 1, int order = 0) {
    engine::SceneObject& o = world->make("Square");
    o.transform().setPosition(where);
    auto& r = o.add<engine::SpriteRenderer>();
    r.sprite = engine::Sprite::make(solid(c), {}, 4 / size);
    r.sortOrder = order;
    return r;
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<backends::sdl::SceneRenderer> scene;
  engine::Camera* camera = nullptr;
};

}  // namespace tamble::testing
