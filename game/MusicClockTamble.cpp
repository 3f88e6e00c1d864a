#include "game/MusicClockTamble.h"

#include <algorithm>

double MusicClockTamble::now() const { return world_.time().scaledTime; }

double MusicClockTamble::at(double moment) const {
  const engine::TimeState& t = world_.time();
  const double rate = t.paused ? 0.0 : static_cast<double>(t.timeScale);
  const double played = now() + (moment - t.realTime) * rate;
  return std::max(played, now() - static_cast<double>(t.deltaTime));
}

double MusicClockTamble::atInput() const { return at(world_.input().moment()); }
