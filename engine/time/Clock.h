#pragma once
// The source of real time. Headless runs and tests drive a simulated clock exactly; the desktop
// reads a steady clock.
#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since the clock began.
  virtual double now() = 0;
};

class SimulatedClock final : public Clock {
 public:
  double now() override { return now_; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

class SteadyClock final : public Clock {
 public:
  double now() override { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace engine
