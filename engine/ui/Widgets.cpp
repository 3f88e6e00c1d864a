// Image, Text and Slider: the drawing widgets.
#include <cmath>

#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// ---- Image ----------------------------------------------------------------------------------

float Image::fillAmount() const { return fillAmount_; }

void Image::setFillAmount(float amount) {
  // Not-a-number fails both comparisons below, so without this test it would be stored unchanged.
  if (std::isnan(amount)) amount = 0;
  fillAmount_ = amount < 0 ? 0 : amount > 1 ? 1 : amount;
}

void Image::describe(meta::TypeBuilder<Image>& t) {
  t.base<Graphic>()
      .field("sprite", &Image::sprite)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillAmount", &Image::fillAmount_)
      .field("slice", &Image::slice);
}

// ---- Text -----------------------------------------------------------------------------------

void Text::describe(meta::TypeBuilder<Text>& t) {
  t.base<Graphic>()
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("font", &Text::font);
}

// ---- Slider ---------------------------------------------------------------------------------

void Slider::apply(float v, bool notify) {
  // Not-a-number would slip through the clamp, and since it never equals itself, the test for an
  // unchanged value too.
  if (std::isnan(v)) v = min_;
  if (v < min_)
    v = min_;
  else if (v > max_)
    v = max_;
  if (whole_) v = std::round(v);
  // Compared after clamping: with a maximum of 10 and the value already there, setting 12 raises
  // no event.
  if (v == value_) return;
  // Stored before the event, so listeners read the new value.
  value_ = v;
  if (notify) onValueChanged.invoke();
}

void Slider::setValue(float v) { apply(v, true); }
void Slider::setMinValue(float v) {
  // The bound changes first because apply() clamps against it: raising the minimum from 0 to 5
  // moves a value of 2 to 5 and raises the event.
  min_ = v;
  apply(value_, true);
}
void Slider::setMaxValue(float v) {
  max_ = v;
  apply(value_, true);
}
void Slider::setWholeNumbers(bool whole) {
  whole_ = whole;
  // Switching on rounds the current value at once; switching off does not bring the lost fraction
  // back.
  apply(value_, true);
}

float Slider::normalizedValue() const {
  // Avoids dividing by zero. Otherwise 15 in a range of 10 to 30 gives 0.25.
  if (max_ == min_) return 0;
  float k = (value_ - min_) / (max_ - min_);
  return k < 0 ? 0 : k > 1 ? 1 : k;
}

// describe() binds the fields straight to the members, past the setters, so the value is brought
// into range here, without an event.
void Slider::onWake() { apply(value_, false); }

void Slider::describe(meta::TypeBuilder<Slider>& t) {
  t.base<Graphic>()
      .field("minValue", &Slider::min_)
      .field("maxValue", &Slider::max_)
      .field("wholeNumbers", &Slider::whole_)
      .field("value", &Slider::value_)
      .field("direction", &Slider::direction)
      .field("fillColor", &Slider::fillColor)
      .field("fillSprite", &Slider::fillSprite)
      .field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace engine::ui
