#include "game/MenuKeysTamble.h"

#include <algorithm>

#include "engine/codec/Describe.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace {
bool shown(const engine::Ref<engine::SceneObject>& o) { return o.alive() && o->activeInScene(); }
bool click(const engine::Ref<engine::SceneObject>& o) {
  return shown(o) && engine::ui::EventSystem::current().click(*o);
}
}  // namespace

void KeyMenuTamble::describe(engine::meta::TypeBuilder<KeyMenuTamble>& t) {
  t.field("layer", &KeyMenuTamble::layer)
      .field("primary", &KeyMenuTamble::primary)
      .field("back", &KeyMenuTamble::back)
      .field("buttons", &KeyMenuTamble::buttons)
      .field("lanes", &KeyMenuTamble::lanes);
}

void MenuKeysTamble::describe(engine::meta::TypeBuilder<MenuKeysTamble>& t) {
  t.field("focusFrame", &MenuKeysTamble::focusFrame);
}

void KeyMenuTamble::onEnable() { shown_.emplace_back(this); }

void KeyMenuTamble::onDisable() {
  std::erase_if(shown_, [this](const engine::Ref<KeyMenuTamble>& m) { return !m.alive() || m.get() == this; });
}

KeyMenuTamble* KeyMenuTamble::top() {
  KeyMenuTamble* best = nullptr;
  for (const auto& m : shown_)
    if (m.alive() && m->sceneObject().activeInScene() && (!best || m->layer >= best->layer)) best = m.get();
  return best;
}

void MenuKeysTamble::onTick() {
  const engine::Input& in = engine::World::current().input();
  KeyMenuTamble* menu = KeyMenuTamble::top();
  for (const engine::PointerEvent& e : in.pointerEvents())
    if (e.kind == engine::PointerEvent::Kind::Press) showFocus_ = false;
  if (menu != lastTop_.get()) {
    // A new menu starts with its primary button in focus.
    lastTop_ = engine::Ref<KeyMenuTamble>(menu);
    focus_ = menu ? primaryOf(*menu) : engine::Ref<engine::SceneObject>{};
  }
  // Until the focus is drawn it follows the primary (Continue comes and goes with the progress);
  // that is looked up only when a key needs it: finding a hidden primary's stand-in walks the menu.
  // One key does one thing: at most one click per frame.
  if (menu) {
    using engine::Key;
    if (in.keyPressed(Key::Tab)) walk(*menu, +1);
    if (!menu->lanes) {
      if (in.keyPressed(Key::Down) || in.keyPressed(Key::Right)) walk(*menu, +1);
      if (in.keyPressed(Key::Up) || in.keyPressed(Key::Left)) walk(*menu, -1);
    }
    if (in.keyPressed(Key::Enter) || in.keyPressed(Key::Space)) {
      // The focus counts once the player has seen it; otherwise the primary button.
      if (!(showFocus_ && click(focus_))) click(primaryOf(*menu));
    } else if (in.keyPressed(Key::Escape)) {
      click(menu->back);
    }
  }
  drawFocus();
}

engine::SceneObject* MenuKeysTamble::focused() const {
  if (showFocus_) return focus_.get();
  return lastTop_.alive() ? primaryOf(*lastTop_).get() : nullptr;
}

engine::Ref<engine::SceneObject> MenuKeysTamble::primaryOf(const KeyMenuTamble& menu) {
  if (shown(menu.primary)) return menu.primary;
  // A primary button that is hidden (Continue without progress) hands over to the first shown one.
  std::vector<engine::SceneObject*> live;
  menu.shownButtons(live);
  return live.empty() ? menu.primary : engine::Ref<engine::SceneObject>(live.front());
}

void KeyMenuTamble::shownButtons(std::vector<engine::SceneObject*>& out) const {
  out.clear();
  if (!buttons.empty()) {
    for (const auto& b : buttons)
      if (shown(b)) out.push_back(b.get());
    return;
  }
  // No list: every shown button of the menu in screen order, leaving out the menus inside it.
  auto visit = [&](auto&& self, engine::SceneObject& o) -> void {
    if (!o.activeInScene()) return;
    if (&o != &sceneObject() && o.get<KeyMenuTamble>()) return;
    if (o.get<engine::ui::Button>()) out.push_back(&o);
    for (engine::Transform* c : o.transform().children()) self(self, c->sceneObject());
  };
  visit(visit, sceneObject());
}

void MenuKeysTamble::walk(const KeyMenuTamble& menu, int step) {
  std::vector<engine::SceneObject*> live;
  menu.shownButtons(live);
  if (live.empty()) return;
  if (!showFocus_) focus_ = primaryOf(menu);
  auto at = std::find(live.begin(), live.end(), focus_.get());
  const int n = static_cast<int>(live.size());
  int i = at == live.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - live.begin());
  // The first press only shows where the focus is, unless it is not on a button of this menu.
  if (showFocus_ || at == live.end()) i = ((i + step) % n + n) % n;
  focus_ = live[static_cast<size_t>(i)];
  showFocus_ = true;
}

void MenuKeysTamble::drawFocus() {
  engine::SceneObject* frame = focusFrame.get();
  if (!frame) return;
  engine::SceneObject* target = showFocus_ && shown(focus_) ? focus_.get() : nullptr;
  if (!target) {
    if (frame->activeFlag()) frame->setActive(false);
    return;
  }
  engine::Vector2 size{1, 1};
  if (auto* img = target->get<engine::ui::Image>()) size = img->size;
  const engine::Vector3 s = target->transform().worldScale();
  // Four bars around the button, a little outside its edge: the button stays readable.
  const float w = size.x * s.x + 0.3f, h = size.y * s.y + 0.3f, t = 0.12f;
  frame->transform().setPosition(target->transform().position());
  const engine::Vector3 at[4] = {{0, h / 2, 0}, {0, -h / 2, 0}, {-w / 2, 0, 0}, {w / 2, 0, 0}};
  const engine::Vector2 bar[4] = {{w + t, t}, {w + t, t}, {t, h + t}, {t, h + t}};
  size_t i = 0;
  for (engine::Transform* child : frame->transform().children()) {
    if (i >= 4) break;
    child->setLocalPosition(at[i]);
    if (auto* img = child->sceneObject().get<engine::ui::Image>()) img->size = bar[i];
    ++i;
  }
  if (!frame->activeFlag()) frame->setActive(true);
}
