#pragma once
// For unattended runs (--autoplay): accepts the privacy policy when the loader asks, after a
// person's reaction time, as the game's own bot presses the buttons of the game's screens. Without
// it a bot run in a fresh data folder would wait at the first launch's popup for ever.
#include "engine/core/World.h"

namespace tamble::app {

class PolicyAutoplay : public engine::Behaviour {
 public:
  float reactionSeconds = 0.75f;  // real seconds the popup shows before the bot accepts

 protected:
  void onTick() override;

 private:
  double shownAt_ = -1;  // real time the popup was first seen shown; -1 while it is hidden
};

/// Adds the bot on a persistent object of its own.
PolicyAutoplay& attachPolicyAutoplay(engine::World& world);

}  // namespace tamble::app
