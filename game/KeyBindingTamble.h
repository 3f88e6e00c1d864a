#pragma once
// Keys that press buttons: each frame, a key pressed in that frame clicks its button through the UI
// event system, exactly as a tap on it would (nothing happens while the button is hidden). Lets the
// desktop and scripted runs play the lanes with D F J K or the arrow keys.
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/meta/Meta.h"

struct KeyBinding {
  std::string key;                          // "Left", "D", "Space", ... (case-insensitive)
  engine::Ref<engine::SceneObject> button;  // the object clicked
  static void describe(engine::meta::TypeBuilder<KeyBinding>& t);
};

class KeyBindingTamble : public engine::Behaviour {
 public:
  std::vector<KeyBinding> bindings;

  /// The key called `name` (case-insensitive), or Key::None.
  static engine::Key keyNamed(std::string_view name);

  static void describe(engine::meta::TypeBuilder<KeyBindingTamble>& t);

 protected:
  void onWake() override;
  void onTick() override;

 private:
  std::vector<engine::Key> keys_;  // bindings[i]'s key, resolved once
};
