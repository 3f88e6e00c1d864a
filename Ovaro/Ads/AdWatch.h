#pragma once
// A full-screen ad that never reports its close must not hold the game: each shown ad is watched,
// and when its close has not come within the bound (real seconds, Monetization's
// `fullScreenTimeout`) the adapter treats it as closed. One watch list per world, checked at the
// start of each frame on the real-time clock.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/World.h"

namespace Ovaro {

class AdWatch final : public engine::Service {
 public:
  using Ticket = uint64_t;  // unique in the process; 0 is no watch

  explicit AdWatch(engine::World& world);
  ~AdWatch() override;
  AdWatch(const AdWatch&) = delete;
  AdWatch& operator=(const AdWatch&) = delete;

  /// Runs `onTimeout` on the main thread `seconds` of real time from now, unless disarmed first.
  static Ticket arm(double seconds, std::function<void()> onTimeout);
  static void disarm(Ticket t);
  /// The bound of the configuration in force.
  [[nodiscard]] static double timeout();
  /// Drops the current world's watches (tests start from a fresh process state).
  static void resetForTests();

 private:
  struct Watch {
    Ticket ticket;
    double due;
    std::function<void()> onTimeout;
  };
  void check();

  engine::World& world_;
  engine::World::HookId hook_ = 0;
  std::vector<Watch> watches_;
};

}  // namespace Ovaro
