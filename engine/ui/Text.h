#pragma once
// A UI text: a string drawn in `color` at `fontSize` (the height of a line in world units), placed in
// its rectangle by `alignment`.
#include <string>

#include "engine/meta/EnumNames.h"
#include "engine/ui/UIElement.h"

namespace engine::ui {

enum class TextAlignment : int {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 0.5f;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  /// A font family the desktop renderer looks up; empty: its default font.
  std::string font;

  /// -1 left, 0 centre, 1 right; and -1 bottom, 0 middle, 1 top.
  [[nodiscard]] int horizontal() const { return static_cast<int>(alignment) % 3 - 1; }
  [[nodiscard]] int vertical() const { return 1 - static_cast<int>(alignment) / 3; }

  static void describe(meta::TypeBuilder<Text>& t);
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
