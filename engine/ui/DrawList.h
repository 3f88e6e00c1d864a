#pragma once
// What to draw this frame, in order, as textured quads and texts in world space: the world's
// renderers by sort order (sprites, meshes, particles), then the WorldSpace canvases, then the
// ScreenSpace canvases, each canvas's elements in hierarchy order. Fills (image fill amounts,
// slider values, the "_Horizontal" fill shader) are already applied to the corners and texture
// coordinates, so a renderer only maps corners through the camera and draws. Built headless too,
// so tests can check what a frame would show.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace engine {

class Renderer;
namespace ui {
class UIElement;
}

struct DrawItem {
  enum class Kind : uint8_t { Quad, Text };
  Kind kind = Kind::Quad;
  const Component* source = nullptr;
  const Texture* texture = nullptr;  // none: a plain colour
  /// World corners: bottom left, bottom right, top right, top left.
  Vector3 corners[4];
  /// Texture coordinates of the corners, 0 to 1, v counted from the top row.
  Vector2 uvs[4];
  Color color = Color::white();
  // Text items: the string, the line height in world units, and the alignment in the rectangle
  // (-1 left or bottom, 0 centre, 1 right or top).
  const std::string* text = nullptr;
  float fontSize = 0;
  int alignX = 0, alignY = 0;
  std::string_view font;
};

class DrawList {
 public:
  /// Rebuilds the list from the current state of `world` (its storage is reused between frames).
  void build(World& world);
  [[nodiscard]] const std::vector<DrawItem>& items() const { return items_; }
  /// The camera everything is seen through (the main camera), or nullptr.
  [[nodiscard]] Camera* camera() const { return camera_; }

 private:
  std::vector<DrawItem> items_;
  std::vector<Renderer*> renderers_;
  std::vector<ui::UIElement*> elements_;
  Camera* camera_ = nullptr;
};

}  // namespace engine
