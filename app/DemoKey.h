#pragma once
// The developers' way into a scene the player's screens do not offer (the framework demo): a key,
// F2 by default, loads it. `--scene FrameworkDemo` starts there directly.
#include <string>

#include "engine/core/World.h"
#include "engine/meta/Meta.h"

class DemoKey : public engine::Behaviour {
 public:
  std::string key = "F2";
  std::string scene = "FrameworkDemo";

  static void describe(engine::meta::TypeBuilder<DemoKey>& t);

 protected:
  void onTick() override;
};
