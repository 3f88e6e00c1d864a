#pragma once
// Opens a panel: a tap on the button it sits on shows `panel`, then plays the button cue. The
// panel's own CloseButton hides it again.
#include "engine/core/World.h"

class OpenPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> panel;

  void OnClickOpen();

  static void describe(engine::meta::TypeBuilder<OpenPanel>& t);

 protected:
  void onStart() override;
};
