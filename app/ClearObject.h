#pragma once
// Removes a short-lived effect object once its effect has played: `time` scaled seconds after it
// starts, or, with `time` 0, after the duration of the particle effect on its object.
#include "engine/core/World.h"

class ClearObject : public engine::Behaviour {
 public:
  float time = 0;  // seconds; 0: the effect's own duration

  /// Destroys its own scene object.
  void Clear();

  static void describe(engine::meta::TypeBuilder<ClearObject>& t);

 protected:
  void onStart() override;
};
