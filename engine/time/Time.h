#pragma once
// Frame time of the current world. Values are those of the frame being run; they are set by the
// world at the start of each frame from its injected clock, never read from a wall clock here.
// The world binds its state while it is the current one.
#include <cstdint>

namespace engine {

struct TimeState {
  double scaledTime = 0;    // game time since start-up
  double realTime = 0;      // real time since start-up
  float deltaTime = 0;      // scaled seconds since the previous frame (fixed step inside fixed ticks)
  float realDeltaTime = 0;  // real seconds since the previous frame
  float timeScale = 1;
  // The game's own pause, kept apart from the time scale: an ad that writes the scale back to 1
  // must not end a pause, and ending a pause must not undo an ad's 0.
  bool paused = false;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a stalled frame never moves the game further than this
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  [[nodiscard]] static float deltaTime();
  [[nodiscard]] static float realDeltaTime();
  [[nodiscard]] static double time();
  [[nodiscard]] static double secondsSinceLaunch();
  [[nodiscard]] static float timeScale();
  /// 0 stops scaled time (game waits and motion), 1 is normal speed.
  static void setTimeScale(float scale);
  /// Stops scaled time (as a scale of 0 does) without touching the time scale.
  [[nodiscard]] static bool paused();
  static void setPaused(bool paused);
  /// Whether scaled time runs: not paused and a scale above 0.
  [[nodiscard]] static bool running();
  [[nodiscard]] static float fixedDeltaTime();
  [[nodiscard]] static uint64_t frameCount();

  /// Makes `state` the one these read and write (a world, while it is current); returns the one
  /// bound before, for the world to put back when it ends.
  static TimeState* bind(TimeState* state);
};

}  // namespace engine
