/*
 * Turns the frame's pointer and key events into press, release and click calls on UI objects, and
 * supplies the element order that drawing and hit tests share. processInput runs as an input-stage
 * hook: it raycasts at a press or release, keeps the pressed object in the pointer's slot in
 * between, and clicks only if the release finds that same object. drawOrder lists elements back to
 * front and raycastAll reads them backwards, so the topmost is hit first. Clicks by key or code go
 * through click, which needs neither raycast nor slot.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"

namespace engine::ui {
namespace {

// The nearest object from `o` upwards with an enabled component implementing H.
template <class H>
bool handles(const SceneObject& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<H*>(c.get()) && c->activeAndEnabled()) return true;
  return false;
}

// The search starts at `o` itself and climbs through the parents, so a tap on a button's label
// reaches the button. A null `o` gives null.
template <class H>
SceneObject* findUp(SceneObject* o) {
  for (; o; o = o->transform().parent() ? &o->transform().parent()->sceneObject() : nullptr)
    if (handles<H>(*o)) return o;
  return nullptr;
}

// Calls `fn` on every enabled H of `o`. Indexes, not iterators: a handler may add components.
template <class H, class F>
void send(SceneObject& o, F&& fn) {
  // A handler may destroy the object, so the loop asks this reference whether it is alive before
  // it touches `o` again.
  Ref<SceneObject> self(o);
  for (size_t i = 0; self.alive() && i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (auto* h = dynamic_cast<H*>(c); h && c->activeAndEnabled()) fn(*h);
  }
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
  hook_ = world.addHook(Stage::Input, [this] { processInput(); });
  scratch_.reserve(64);
  hits_.reserve(16);
}

EventSystem::~EventSystem() = default;  // the world's hooks go with the world

EventSystem& EventSystem::current() { return World::current().service<EventSystem>(); }

void EventSystem::add(Canvas& c) {
  // A canvas listed twice would have its elements drawn and hit twice.
  if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}
void EventSystem::remove(Canvas& c) { std::erase(canvases_, &c); }

void EventSystem::sortCanvases() {
  // Sorted afresh on each call, since render mode and sort order can change between calls.
  // World-space canvases come first, then lower sort orders; enable order settles ties, which
  // std::sort alone would leave in no fixed order.
  sortedCanvases_.assign(canvases_.begin(), canvases_.end());
  std::sort(sortedCanvases_.begin(), sortedCanvases_.end(), [](const Canvas* a, const Canvas* b) {
    int ma = a->renderMode == Canvas::RenderMode::WorldSpace ? 0 : 1;
    int mb = b->renderMode == Canvas::RenderMode::WorldSpace ? 0 : 1;
    if (ma != mb) return ma < mb;
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->enableOrder() < b->enableOrder();
  });
}

void EventSystem::drawOrder(std::vector<UIElement*>& out) {
  out.clear();
  sortCanvases();
  struct Walk {
    std::vector<UIElement*>& out;
    const SceneObject* root;
    void operator()(const SceneObject& o) const {
      if (!o.activeInScene()) return;
      // The root is exempt, or the walk would stop at the very canvas it was started for. A nested
      // canvas that is disabled does not stop it, so its elements count as the outer canvas's.
      if (&o != root)
        if (auto* c = o.get<Canvas>(); c && c->activeAndEnabled()) return;  // drawn as its own canvas
      for (const auto& c : o.components())
        if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e->activeAndEnabled()) out.push_back(e);
      for (const Transform* child : o.transform().children()) (*this)(child->sceneObject());
    }
  };
  for (Canvas* c : sortedCanvases_) Walk{out, &c->sceneObject()}(c->sceneObject());
}

Vector3 EventSystem::screenToWorld(Vector2 screen, float planeZ) const {
  Vector3 p;
  if (Camera* cam = Camera::main(); cam && cam->screenToPlane(screen, planeZ, p)) return p;
  // Without a usable camera the view is taken as 5 units up and down from the origin, widened by
  // the aspect ratio: on an 800 by 600 screen the point (800, 300) maps to about (6.67, 0).
  auto w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  constexpr float kSize = 5;
  return {(screen.x / w * 2 - 1) * kSize * (w / h), (screen.y / h * 2 - 1) * kSize, planeZ};
}

void EventSystem::raycastAll(Vector2 screen, std::vector<Hit>& out) {
  out.clear();
  drawOrder(scratch_);
  // The test comes before the decrement, so index 0 is visited and an empty list does not wrap the
  // unsigned index.
  for (size_t i = scratch_.size(); i-- > 0;) {
    UIElement* e = scratch_[i];
    if (!e->raycastTarget) continue;
    // The point is found anew per element, because elements at different depths meet the same
    // screen position at different world points.
    Vector3 p = screenToWorld(screen, e->transform().position().z);
    if (e->containsWorldPoint(p)) out.push_back({e, p});
  }
}

UIElement* EventSystem::raycast(Vector2 screen) {
  raycastAll(screen, hits_);
  return hits_.empty() ? nullptr : hits_.front().element;
}

void EventSystem::setSelected(SceneObject* o) {
  SceneObject* old = selected_.get();
  if (old == o) return;
  // The selection changes before either refresh, so both the old and the new buttons are tinted by
  // the new state.
  selected_ = Ref<SceneObject>(o);
  if (old)
    for (Button* b : old->getAll<Button>()) b->refreshVisual();
  if (o)
    for (Button* b : o->getAll<Button>()) b->refreshVisual();
}

SceneObject* EventSystem::pressedBy(int pointer) const {
  for (const auto& s : pointers_)
    if (s.down && s.pointer == pointer) return s.pressed.get();
  return nullptr;
}

EventSystem::PointerState& EventSystem::stateOf(int pointer) {
  // Held slots are searched first, so a finger already down keeps its own slot even if a free one
  // stands earlier. Claiming a free slot sets only its pointer; the caller marks it down.
  for (auto& s : pointers_)
    if (s.down && s.pointer == pointer) return s;
  for (auto& s : pointers_)
    if (!s.down) {
      s.pointer = pointer;
      return s;
    }
  return pointers_.front();  // more fingers than slots: the oldest slot is reused
}

void EventSystem::press(PointerEventData& e, SceneObject* hitObject) {
  // A press handler anywhere up the tree is preferred; the click handler is the fallback, so an
  // object that handles only clicks is still remembered for the release.
  SceneObject* target = findUp<PointerPressHandler>(hitObject);
  if (!target) target = findUp<PointerClickHandler>(hitObject);
  e.pressed = Ref<SceneObject>(target);
  if (target) send<PointerPressHandler>(*target, [&](PointerPressHandler& h) { h.onPointerPress(e); });
}

void EventSystem::release(PointerEventData& e, PointerState& s, SceneObject* hitObject) {
  SceneObject* pressed = s.pressed.get();
  // The slot is emptied before any handler runs, so the press cannot be used a second time.
  s.pressed.reset();
  if (!pressed) return;
  send<PointerReleaseHandler>(*pressed, [&](PointerReleaseHandler& h) { h.onPointerRelease(e); });
  // A click needs the release over the object that took the press.
  if (pressed->activeInScene() && findUp<PointerClickHandler>(hitObject) == pressed)
    send<PointerClickHandler>(*pressed, [&](PointerClickHandler& h) { h.onPointerClick(e); });
}

void EventSystem::processInput() {
  Input& in = world_.input();
  if (in.blocked()) {
    // A press begun before the block must not become a click after it.
    for (PointerState& s : pointers_) {
      s.down = false;
      s.pressed.reset();
    }
    // Leaving here also skips the key events below, so a blocked frame clicks nothing by key.
    return;
  }
  for (const PointerEvent& ev : in.pointerEvents()) {
    if (ev.kind == PointerEvent::Kind::Move) continue;
    PointerState& s = stateOf(ev.pointer);
    UIElement* hit = raycast(ev.position);
    SceneObject* hitObject = hit ? &hit->sceneObject() : nullptr;
    PointerEventData e;
    e.position = ev.position;
    e.pointer = ev.pointer;
    e.current = Ref<SceneObject>(hitObject);
    if (ev.kind == PointerEvent::Kind::Press) {
      if (s.down) continue;  // a second press without a release: keep the first
      Input::MomentScope at(in, ev.time);
      s.down = true;
      s.pointer = ev.pointer;
      s.pressPosition = ev.position;
      s.pressTime = ev.time;
      e.pressPosition = ev.position;
      press(e, hitObject);
      s.pressed = e.pressed;
    } else {
      // A release without a recorded press, such as one whose press was dropped by a block, does
      // nothing.
      if (!s.down) continue;
      // A tap is timed by its press: a click, made at the release, happened when the finger came down.
      Input::MomentScope at(in, s.pressTime);
      s.down = false;
      e.pressPosition = s.pressPosition;
      e.pressed = s.pressed;
      release(e, s, hitObject);
    }
  }
  for (const KeyEvent& k : in.keyEvents()) {
    if (!k.down) continue;
    Input::MomentScope at(in, k.time);
    // Every mapping of the key is run, in the order added; an empty name means the selected
    // object.
    for (const auto& [key, name] : keys_)
      if (key == k.key) {
        if (name.empty())
          clickSelected();
        else
          clickNamed(name);
      }
  }
}

bool EventSystem::click(SceneObject& target) {
  // Clicks by code (scripts, bots, keys bound to buttons) are input too.
  if (world_.input().blocked() || !target.activeInScene()) return false;
  SceneObject* o = findUp<PointerClickHandler>(&target);
  if (!o) return false;
  PointerEventData e;
  e.pointer = -1;
  Vector3 p = o->transform().position();
  if (Camera* cam = Camera::main()) {
    Vector3 s = cam->worldToScreen(p);
    e.position = {s.x, s.y};
  }
  e.pressPosition = e.position;
  e.pressed = Ref<SceneObject>(o);
  e.current = Ref<SceneObject>(o);
  send<PointerPressHandler>(*o, [&](PointerPressHandler& h) { h.onPointerPress(e); });
  send<PointerReleaseHandler>(*o, [&](PointerReleaseHandler& h) { h.onPointerRelease(e); });
  // The press or release handlers may have switched the object off, and then the click is left
  // out, though the call still returns true.
  if (o->activeInScene()) send<PointerClickHandler>(*o, [&](PointerClickHandler& h) { h.onPointerClick(e); });
  return true;
}

bool EventSystem::clickNamed(std::string_view name) {
  SceneObject* found = nullptr;
  // The first match in the world's order wins when names repeat. The click waits until the walk is
  // over, so its handlers cannot disturb the walk.
  world_.forEachLoaded([&](SceneObject& o) {
    if (!found && o.activeInScene() && o.name() == name && handles<PointerClickHandler>(o)) found = &o;
  });
  return found && click(*found);
}

bool EventSystem::clickSelected() {
  SceneObject* o = selected_.get();
  return o && click(*o);
}

// Adds to earlier mappings of the same key and does not replace them.
void EventSystem::mapKey(Key key, std::string buttonName) { keys_.emplace_back(key, std::move(buttonName)); }

}  // namespace engine::ui
