#pragma once
// A UI slider that shows a value between a minimum and a maximum as a fill over a background
// (`color` is the background, `fillColor` the filled part). It is a display: code sets the value.
#include <memory>

#include "engine/core/Event.h"
#include "engine/meta/EnumNames.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIElement.h"

namespace engine::ui {

class Slider : public Graphic {
 public:
  enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Direction direction = Direction::LeftToRight;
  Color fillColor{0.3f, 0.8f, 0.4f, 1};
  std::shared_ptr<Sprite> fillSprite;
  /// Raised after every change of the value (not when a write leaves it as it was).
  Event onValueChanged;

  [[nodiscard]] float value() const { return value_; }
  /// Clamped to [minValue, maxValue] (and rounded when wholeNumbers).
  void setValue(float v);
  [[nodiscard]] float minValue() const { return min_; }
  [[nodiscard]] float maxValue() const { return max_; }
  /// Changing a bound clamps the value into the new range.
  void setMinValue(float v);
  void setMaxValue(float v);
  [[nodiscard]] bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool whole);
  /// The value as a fraction of the range, 0 to 1 (0 for an empty range).
  [[nodiscard]] float normalizedValue() const;

  static void describe(meta::TypeBuilder<Slider>& t);

 protected:
  void onWake() override;

 private:
  void apply(float v, bool notify);
  float value_ = 0;
  float min_ = 0;
  float max_ = 1;
  bool whole_ = false;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::Slider::Direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
