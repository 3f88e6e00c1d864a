#pragma once
// UI elements are scene objects under a Canvas whose transforms are in world units, like every
// other object: a lane button's world position is where it is drawn. Each element is a rectangle
// of `size` (local units, times the world scale) placed on its transform by `pivot`.
#include "engine/core/World.h"
#include "engine/math/Vector.h"

namespace engine::ui {

class Canvas : public Component {
 public:
  /// ScreenSpace canvases draw over the world and over WorldSpace canvases; both map to the screen
  /// through the main camera, so their elements are placed in world units.
  enum class RenderMode : int { ScreenSpace = 0, WorldSpace = 1 };
  RenderMode renderMode = RenderMode::ScreenSpace;
  /// Among canvases of one mode, higher orders draw later and are hit first.
  int sortOrder = 0;

  [[nodiscard]] uint64_t enableOrder() const { return enableOrder_; }
  static void describe(meta::TypeBuilder<Canvas>& t);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  uint64_t enableOrder_ = 0;
};

class UIElement : public Component {
 public:
  Vector2 size{1, 1};
  /// (0, 0): the transform is at the bottom-left corner; (0.5, 0.5): at the centre.
  Vector2 pivot{0.5f, 0.5f};
  /// Takes part in the pointer ray cast (and so blocks what lies below it).
  bool raycastTarget = true;

  /// The nearest Canvas on this object or an ancestor, or nullptr.
  [[nodiscard]] Canvas* canvas() const;
  /// The four corners in world space: bottom left, bottom right, top right, top left.
  void worldCorners(Vector3 (&out)[4]) const;
  /// The rectangle in local units: origin and size relative to the transform.
  [[nodiscard]] Rect localRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
  /// Whether a world point (taken into the element's plane) lies inside the rectangle, edges included.
  [[nodiscard]] bool containsWorldPoint(Vector3 world) const;

  static void describe(meta::TypeBuilder<UIElement>& t);
};

/// An element that draws: a colour, times the tint that a button's visual state applies.
class Graphic : public UIElement {
 public:
  Color color = Color::white();

  [[nodiscard]] Color tint() const { return tint_; }
  void setTint(Color c) { tint_ = c; }
  /// The colour to draw with.
  [[nodiscard]] Color drawColor() const { return color * tint_; }

  static void describe(meta::TypeBuilder<Graphic>& t);

 private:
  Color tint_ = Color::white();
};

}  // namespace engine::ui
