#include "game/KeyBindingTamble.h"

#include <algorithm>
#include <cctype>

#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"

engine::Key KeyBindingTamble::keyNamed(std::string_view name) {
  using engine::Key;
  static constexpr std::pair<std::string_view, Key> kNames[] = {
      {"left", Key::Left},     {"up", Key::Up},   {"down", Key::Down}, {"right", Key::Right}, {"d", Key::D},
      {"f", Key::F},           {"j", Key::J},     {"k", Key::K},       {"space", Key::Space}, {"enter", Key::Enter},
      {"escape", Key::Escape}, {"tab", Key::Tab}, {"f1", Key::F1},     {"f2", Key::F2},       {"f3", Key::F3}};
  std::string lower(name);
  // Only the argument is folded, so the names in the table must stay lower case. tolower takes the
  // character as unsigned, since a negative value would be undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [n, k] : kNames)
    if (lower == n) return k;
  return Key::None;
}

void KeyBindingTamble::onWake() {
  keys_.clear();
  for (const KeyBinding& b : bindings) {
    engine::Key k = keyNamed(b.key);
    if (k == engine::Key::None)
      engine::DebugLog::error("KeyBindingTamble on '" + name() + "': unknown key '" + b.key + "'");
    // An unknown name still adds its Key::None; without it, later keys would click the wrong
    // buttons.
    keys_.push_back(k);
  }
}

void KeyBindingTamble::onTick() {
  engine::Input& input = engine::World::current().input();
  // Press by press, each at its own moment: two taps of a lane between two frames are two taps.
  for (const engine::KeyPress& press : input.keyPresses()) {
    engine::Input::MomentScope at(input, press.time);
    // A key bound to several buttons clicks the first of them that takes the click (the one shown),
    // so one key can serve panels that never show together.
    for (size_t i = 0; i < keys_.size() && i < bindings.size(); ++i) {
      if (keys_[i] != press.key) continue;
      engine::SceneObject* button = bindings[i].button.get();
      if (button && engine::ui::EventSystem::current().click(*button)) break;
    }
  }
}

void KeyBinding::describe(engine::meta::TypeBuilder<KeyBinding>& t) {
  t.field("key", &KeyBinding::key).field("button", &KeyBinding::button);
}

void KeyBindingTamble::describe(engine::meta::TypeBuilder<KeyBindingTamble>& t) {
  t.field("bindings", &KeyBindingTamble::bindings);
}
