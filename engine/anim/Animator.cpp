/*
 * Turns parameter changes into a visible look in two steps: evaluate picks a state index from the
 * parameters, and apply writes that state's sprite, colour and scale onto the object. Setters
 * reach evaluate only when the stored value changes, and the tick just advances the frame of the
 * state already chosen. Waking records the authored look that apply starts from each time; until
 * then a choice is stored but not drawn.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/meta/Meta.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

namespace engine {

bool AnimatorCondition::holds(int v) const {
  switch (op) {
    case Op::Equal:
      return v == value;
    case Op::NotEqual:
      return v != value;
    case Op::Greater:
      return v > value;
    case Op::Less:
      return v < value;
    case Op::GreaterOrEqual:
      return v >= value;
    case Op::LessOrEqual:
      return v <= value;
  }
  // Reached only by a value outside the enum, which counts as not holding.
  return false;
}

AnimatorParameter* Animator::find(std::string_view name) {
  for (auto& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}
const AnimatorParameter* Animator::find(std::string_view name) const {
  for (const auto& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

bool Animator::hasParameter(std::string_view name) const { return find(name) != nullptr; }

void Animator::set(std::string_view name, int value) {
  AnimatorParameter* p = find(name);
  if (!p) {
    DebugLog::warning(fmt::format("Animator on '{}' has no parameter '{}'", this->name(), name));
    return;
  }
  // Stored as 0 or 1, so setting a Bool to 5 still satisfies a condition that compares with 1.
  if (p->type == AnimatorParameter::Type::Bool) value = value != 0;
  if (p->value == value) return;
  p->value = value;
  evaluate();
}

void Animator::setBool(std::string_view name, bool value) { set(name, value ? 1 : 0); }
bool Animator::getBool(std::string_view name) const {
  const AnimatorParameter* p = find(name);
  return p && p->value != 0;
}
void Animator::setInteger(std::string_view name, int value) { set(name, value); }
int Animator::getInteger(std::string_view name) const {
  const AnimatorParameter* p = find(name);
  return p ? p->value : 0;
}

const std::string& Animator::stateName() const {
  static const std::string none;
  return state_ >= 0 ? states[static_cast<size_t>(state_)].name : none;
}

void Animator::evaluate() {
  int chosen = -1;
  for (size_t i = 0; i < states.size() && chosen < 0; ++i) {
    bool all = true;
    for (const AnimatorCondition& c : states[i].when) {
      const AnimatorParameter* p = find(c.parameter);
      // A missing parameter fails the condition whatever its op, NotEqual included.
      if (!p || !c.holds(p->value)) {
        all = false;
        break;
      }
    }
    if (all) chosen = static_cast<int>(i);
  }
  // Staying in the same state keeps its frame and clock, so changing an unrelated parameter
  // doesn't restart a flip-book.
  if (chosen == state_) return;
  state_ = chosen;
  frame_ = 0;
  clock_ = 0;
  apply();
}

void Animator::captureBase() {
  // Captured once only: a second capture would read the animator's own output, and a scale of 1.2
  // would compound to 1.44.
  if (captured_) return;
  captured_ = true;
  if (auto* r = getComponent<SpriteRenderer>()) {
    baseSprite_ = r->sprite;
    baseColor_ = r->color;
  } else if (auto* img = getComponent<ui::Image>()) {
    baseSprite_ = img->sprite;
    baseColor_ = img->color;
  }
  baseScale_ = transform().localScale();
}

void Animator::apply() {
  if (!captured_) return;  // not awake yet: the wake step shows the state
  const AnimatorState* s = state_ >= 0 ? &states[static_cast<size_t>(state_)] : nullptr;
  std::shared_ptr<Sprite> sprite = baseSprite_;
  Color color = baseColor_;
  Vector3 scale = baseScale_;
  if (s) {
    if (!s->frames.empty()) sprite = s->frames[static_cast<size_t>(frame_) % s->frames.size()];
    if (!std::isnan(s->tint.r)) color = s->tint;
    // Multiplies the authored scale, not the current one, so repeated calls give the same result.
    // Only x is tested for unset, as only r is for the tint.
    if (!std::isnan(s->scale.x)) scale = baseScale_.scaled(s->scale);
  }
  if (auto* r = getComponent<SpriteRenderer>()) {
    if (r->sprite != sprite) r->sprite = sprite;
    r->color = color;
  } else if (auto* img = getComponent<ui::Image>()) {
    if (img->sprite != sprite) img->sprite = sprite;
    img->color = color;
  }
  if (!(transform().localScale() == scale)) transform().setLocalScale(scale);
}

void Animator::onWake() {
  captureBase();
  // With -1 here, an object matching no state would look unchanged to evaluate and skip apply. It
  // also restarts the flip-book on waking.
  state_ = -2;  // forces the first evaluation to show its state
  evaluate();
}

void Animator::onTick() {
  if (state_ < 0) return;
  const AnimatorState& s = states[static_cast<size_t>(state_)];
  // Stills need no clock. The negated test also rejects a NaN rate, along with zero and negative
  // ones, before the division below.
  if (s.frames.size() < 2 || !(s.frameRate > 0)) return;
  clock_ += useRealTime ? Time::realDeltaTime() : Time::deltaTime();
  float step = 1 / s.frameRate;
  int last = static_cast<int>(s.frames.size()) - 1;
  bool changed = false;
  // A long frame can cross several steps: at 10 frames per second, a clock of 0.25 advances two
  // frames and carries about 0.05 over.
  while (clock_ >= step) {
    clock_ -= step;
    if (frame_ < last) {
      ++frame_;
      changed = true;
    } else if (s.loop) {
      frame_ = 0;
      changed = true;
    } else {
      // Time is dropped while the last frame holds, so it can't pile up.
      clock_ = 0;
      break;
    }
  }
  if (changed) apply();
}

void AnimatorParameter::describe(meta::TypeBuilder<AnimatorParameter>& t) {
  t.field("name", &AnimatorParameter::name)
      .field("type", &AnimatorParameter::type)
      .field("value", &AnimatorParameter::value);
}

void AnimatorCondition::describe(meta::TypeBuilder<AnimatorCondition>& t) {
  t.field("parameter", &AnimatorCondition::parameter)
      .field("op", &AnimatorCondition::op)
      .field("value", &AnimatorCondition::value);
}

void AnimatorState::describe(meta::TypeBuilder<AnimatorState>& t) {
  t.field("name", &AnimatorState::name)
      .field("when", &AnimatorState::when)
      .field("frames", &AnimatorState::frames)
      .field("frameRate", &AnimatorState::frameRate)
      .field("loop", &AnimatorState::loop)
      .field("tint", &AnimatorState::tint)
      .field("scale", &AnimatorState::scale);
}

// Covers authored data only; the chosen state, frame and clock are worked out again on waking.
void Animator::describe(meta::TypeBuilder<Animator>& t) {
  t.field("parameters", &Animator::parameters)
      .field("states", &Animator::states)
      .field("useRealTime", &Animator::useRealTime);
}

}  // namespace engine
