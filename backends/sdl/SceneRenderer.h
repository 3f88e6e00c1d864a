#pragma once
// Draws a world's frame with an SDL renderer, exactly from the engine's objects: the main camera's
// mapping places the world's sprites, meshes and particles (in their draw order) and the canvases'
// UI elements (images with their fill, sliders, texts), then the debug lines and the overlays (the
// simulated ad services' test ads). The same code draws to a window and, through SDL's software
// renderer, to a surface for screenshots.
//
// Coordinates handed to the overlay painter are pixels of the game's viewport, origin at the top left.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "backends/sdl/Fonts.h"
#include "backends/sdl/View.h"
#include "engine/math/Vector.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Text.h"

namespace engine {
class World;
class Texture;
}  // namespace engine

namespace backends::sdl {

/// World points to viewport pixels (origin top left) through a camera, or through the engine's
/// fallback view (orthographic, size 5, centred on the origin) when there is none.
struct Projection {
  engine::Vector3 position;
  engine::Quaternion inverse;
  float orthographicSize = 5;
  float tanHalfFov = 0;
  bool orthographic = true;
  float width = 1, height = 1;  // viewport pixels
  engine::Vector2 offset;       // added to every point (the view's shake)

  [[nodiscard]] engine::Vector2 operator()(engine::Vector3 world) const;
  /// Viewport pixels per world unit at the camera's focus (orthographic) or 1 unit in front of it.
  [[nodiscard]] float pixelsPerUnit() const;
  static Projection of(engine::World& world, float width, float height, engine::Vector2 offset = {});
};

class SceneRenderer {
 public:
  explicit SceneRenderer(SDL_Renderer* renderer);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draw the ray casts' debug lines (each stays on screen for `debugLineSeconds` of real time, so a
  /// tap's rays can be seen).
  bool showDebugLines = false;
  double debugLineSeconds = 0.35;
  /// Pixels the whole picture is moved by (a vibration's shake).
  engine::Vector2 shake;
  /// The colour of the bars around the viewport.
  engine::Color barColor{0, 0, 0, 1};

  /// Drawn after everything else, in the order added, with the painter calls below.
  using Overlay = std::function<void(SceneRenderer&, const Viewport&)>;
  void addOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

  /// Draws the world's current frame into `vp` of the render target (and the bars around it).
  void draw(engine::World& world, const Viewport& vp);

  // ---- painter: viewport pixels, origin top left; valid inside draw() -----------------------------
  void fillRect(const SDL_FRect& r, engine::Color c);
  void outlineRect(const SDL_FRect& r, float k, engine::Color c);  // k: the line thickness
  void drawTexture(const engine::Texture& t, const SDL_FRect& r, engine::Color tint = engine::Color::white());
  void drawLine(engine::Vector2 a, engine::Vector2 b, float thickness, engine::Color c);
  /// A text in lines `lineHeight` pixels tall, placed in `box` by `alignment` (broken to fit its width).
  void drawText(std::string_view text, float lineHeight, const SDL_FRect& box, engine::ui::TextAlignment alignment,
                engine::Color c, std::string_view family = {});

  struct Stats {
    size_t quads = 0, batches = 0, texts = 0, lines = 0;
  };
  /// What the last draw() submitted.
  [[nodiscard]] const Stats& stats() const { return stats_; }
  [[nodiscard]] Fonts& fonts() { return fonts_; }
  [[nodiscard]] SDL_Renderer* sdl() const { return renderer_; }

 private:
  struct Upload;
  struct Uploads;
  // The user data of the textures made from the engine's (texts carry none).
  struct TextureTag {
    bool opaque;      // no transparent pixel: the software path copies it without blending
    uint64_t serial;  // unique per upload
  };
  struct Line {
    engine::Vector2 from, to;
    engine::Color color;
    double until = 0;
  };
  SDL_Texture* upload(const engine::Texture& t);
  // A quad with corners bottom left, bottom right, top right, top left (pixels) and their texture
  // coordinates; batched with neighbours of the same texture.
  void quad(SDL_Texture* tex, const engine::Vector2 (&p)[4], const engine::Vector2 (&uv)[4], engine::Color c);
  void flush();
  bool blit(SDL_Texture* tex, const engine::Vector2 (&p)[4], const engine::Vector2 (&uv)[4], engine::Color c);
  SDL_Texture* scaledCopy(SDL_Texture* tex, int w, int h);
  [[nodiscard]] bool isOpaqueCopy(SDL_Texture* tex) const;
  void forgetScaled(uint64_t serial);
  void drawWorld(engine::World& world);
  void drawDebugLines(engine::World& world);

  SDL_Renderer* renderer_;
  Fonts fonts_;
  uint64_t id_;
  bool software_ = false;
  Projection proj_;
  Stats stats_;
  std::vector<Overlay> overlays_;
  std::vector<std::weak_ptr<Upload>> uploads_;
  // Per-frame scratch, kept between frames so drawing does not allocate.
  SDL_Texture* batchTexture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  engine::DrawList list_;
  std::vector<Line> lines_;
  // Software path: whole textures scaled to the sizes they are drawn at.
  struct Scaled {
    uint64_t serial;  // of the source's upload: never reused, unlike texture addresses
    SDL_Texture* copy;
    int w, h;
    uint64_t lastUsed;
    bool opaque;
  };
  std::vector<Scaled> scaled_;
  uint64_t frame_ = 0;
  uint64_t linesFrame_ = ~uint64_t{0};
};

}  // namespace backends::sdl
