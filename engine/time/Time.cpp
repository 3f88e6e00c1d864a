/*
 * Forwards static reads and writes of frame time to whichever TimeState is bound, so a bind must
 * come before any other call here.
 */
#include "engine/time/Time.h"

#include <cassert>
#include <stdexcept>

namespace engine {
namespace {
// no reset: bound to the current world's time by the world
TimeState* g_state = nullptr;

TimeState& state() {
  assert(g_state && "no engine::World exists: make one before using the engine");
  // The assert vanishes when NDEBUG is set, so this throw keeps a call without a bound state from
  // dereferencing null.
  if (!g_state) throw std::logic_error("no engine::World exists: make one before using the engine");
  return *g_state;
}
}  // namespace

TimeState* Time::bind(TimeState* s) {
  TimeState* before = g_state;
  g_state = s;
  return before;
}

float Time::deltaTime() { return state().deltaTime; }
float Time::realDeltaTime() { return state().realDeltaTime; }
double Time::time() { return state().scaledTime; }
double Time::secondsSinceLaunch() { return state().realTime; }
float Time::timeScale() { return state().timeScale; }
// A negative scale becomes 0, so -1 stops scaled time instead of running it backwards.
void Time::setTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
bool Time::paused() { return state().paused; }
void Time::setPaused(bool paused) { state().paused = paused; }
bool Time::running() {
  const TimeState& t = state();
  return !t.paused && t.timeScale > 0;
}
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
uint64_t Time::frameCount() { return state().frameCount; }

}  // namespace engine
