#pragma once
// The clock of play: the seconds that notes rise by and that the spawner counts. Notes stand where
// this clock says, and a tap is judged at this clock's reading for the moment the tap happened, so
// neither depends on the frame that drew or handled it.
//
// One per world (a service), so a new world starts it afresh.
#include "engine/core/World.h"

class MusicClockTamble : public engine::Service {
 public:
  explicit MusicClockTamble(engine::World& world) : world_(world) {}
  /// The current world's clock.
  static MusicClockTamble& current() { return engine::World::current().service<MusicClockTamble>(); }

  /// Seconds of play at the frame being run.
  [[nodiscard]] double now() const;
  /// Seconds of play at `moment` on the world's real clock (an input event's moment). Play stands
  /// still while game time does, and no moment before the previous frame counts: an event that old
  /// was handled then.
  [[nodiscard]] double at(double moment) const;
  /// Seconds of play at the input being handled now (see engine::Input::moment()).
  [[nodiscard]] double atInput() const;

 private:
  engine::World& world_;
};
