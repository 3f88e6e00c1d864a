#pragma once
// Hides its object unless the game runs on the desktop: key hints mean nothing on a phone.
#include "engine/core/World.h"
#include "engine/meta/Meta.h"

class DesktopOnly : public engine::Behaviour {
 public:
  static void describe(engine::meta::TypeBuilder<DesktopOnly>& t);

 protected:
  void onWake() override;
};
