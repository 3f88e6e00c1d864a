#pragma once
// Closes the panel that holds it: a tap hides the button's parent, then plays the button cue.
#include "engine/core/World.h"

class CloseButton : public engine::Behaviour {
 public:
  void OnClickCloseButton();

  static void describe(engine::meta::TypeBuilder<CloseButton>& t);

 protected:
  void onStart() override;
};
