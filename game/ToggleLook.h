#pragma once
// The look of an on/off switch: a track that is green with its knob on the right when on, and dark
// with its knob on the left when off, beside the words "On" or "Off". The button itself keeps its
// full colour, so an "off" switch never reads as a disabled button.
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

struct ToggleLook {
  engine::Ref<engine::ui::Image> track;
  engine::Ref<engine::ui::Image> knob;  // a child of the track, moved from side to side
  engine::Ref<engine::ui::Text> state;  // "On" / "Off"
  void show(bool on) const;
  static void describe(engine::meta::TypeBuilder<ToggleLook>& t);
};
