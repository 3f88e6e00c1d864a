#pragma once
// A UI image: a sprite (or a plain rectangle without one) in `color`, drawn from its start edge up to
// `fillAmount` of its width (Horizontal) or height (Vertical).
#include <memory>

#include "engine/meta/EnumNames.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIElement.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  enum class FillMethod : int { Horizontal = 0, Vertical = 1 };
  /// Which edge the fill grows from: Start is the left (or bottom) edge, End the right (or top).
  enum class FillOrigin : int { Start = 0, End = 1 };

  std::shared_ptr<Sprite> sprite;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Start;
  /// Sprite pixels at each edge drawn at the sprite's own scale, never stretched (a nine-slice):
  /// a panel keeps its corners and rim sharp at any size. 0 stretches the whole sprite; a partly
  /// filled image is drawn stretched.
  float slice = 0;

  /// The filled fraction, 0 to 1.
  [[nodiscard]] float fillAmount() const;
  /// Clamped to 0..1; not-a-number counts as 0.
  void setFillAmount(float amount);

  static void describe(meta::TypeBuilder<Image>& t);

 private:
  float fillAmount_ = 1;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::Image::FillMethod, "Horizontal", "Vertical");
ENGINE_ENUM_NAMES(engine::ui::Image::FillOrigin, "Start", "End");
