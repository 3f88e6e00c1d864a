/*
 * Draws a switch in the state it is given and stores nothing; the owner calls show() again after
 * each change.
 */
#include "game/ToggleLook.h"

#include "engine/codec/Describe.h"
#include "engine/core/Transform.h"
#include "engine/meta/Meta.h"

void ToggleLook::describe(engine::meta::TypeBuilder<ToggleLook>& t) {
  t.field("track", &ToggleLook::track).field("knob", &ToggleLook::knob).field("state", &ToggleLook::state);
}

void ToggleLook::show(bool on) const {
  if (engine::ui::Image* t = track.get()) {
    t->color = on ? engine::Color{0.2f, 0.75f, 0.35f, 1} : engine::Color{0.22f, 0.23f, 0.3f, 1};
    if (engine::ui::Image* k = knob.get()) {
      // Half the spare width less a small margin: a track 1.2 wide with a knob 0.5 wide gives 0.27
      // either way.
      const float travel = (t->size.x - k->size.x) / 2 - 0.08f;
      engine::Vector3 p = k->transform().localPosition();
      k->transform().setLocalPosition({on ? travel : -travel, p.y, p.z});
    }
  }
  if (engine::ui::Text* s = state.get()) s->text = on ? "On" : "Off";
}
