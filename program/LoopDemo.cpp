// The engine's demo scene behaviour: objects waking and starting, routines waiting in scaled and
// real time while the time scale changes, and a destruction carried out at the end of a frame.
#include "program/LoopDemo.h"

#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Transcript.h"
#include "engine/core/World.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"
#include "engine/time/Time.h"

namespace demo {

// Shows the order of the engine's frame loop through log lines: onStart launches two routines side
// by side and destroys an object, and onTick watches for its end.
class LoopDemo : public engine::Behaviour {
 public:
  float slowScale = 0.5f;
  static void describe(engine::meta::TypeBuilder<LoopDemo>& t) { t.field("slowScale", &LoopDemo::slowScale); }

 protected:
  void onWake() override { say("wake"); }
  void onStart() override {
    say("start");
    startRoutine(scaled());
    startRoutine(real());
    engine::SceneObject& doomed = engine::World::current().make("Doomed");
    victim_ = engine::Ref<engine::SceneObject>(doomed);
    // The reference is taken before the request, so the line below can show that the object
    // outlasts the call.
    engine::World::current().destroy(doomed);
    say("asked to destroy 'Doomed'; alive until the end of the frame: " + std::string(victim_.alive() ? "yes" : "no"));
  }
  void onTick() override {
    // The flag limits the message to one tick; without it every later tick would repeat it.
    if (!reported_ && !victim_.alive()) {
      reported_ = true;
      say("'Doomed' is gone after the end of the frame");
    }
  }

 private:
  engine::Routine scaled() {
    // With slowScale 0.5 and a starting scale of 1, the waits take about 1, 2 and 1 real seconds,
    // ending near 1, 3 and 4, while real() finishes its own near 1, 2 and 3.
    for (int i = 1; i <= 3; ++i) {
      co_await engine::wait::seconds(1);
      say(fmt::format("scaled wait {} done at time scale {:.2f}", i, engine::Time::timeScale()));
      engine::Time::setTimeScale(i == 1 ? slowScale : 1.0f);
    }
  }
  engine::Routine real() {
    for (int i = 1; i <= 3; ++i) {
      co_await engine::wait::realSeconds(1);
      say("real wait " + std::to_string(i) + " done");
    }
  }
  static void say(const std::string& what) {
    engine::DebugLog::info(fmt::format("[{:6.3f} real, {:6.3f} scaled] {}", engine::Time::secondsSinceLaunch(),
                                       engine::Time::time(), what));
    engine::Transcript::emit("demo", {{"what", what}});
  }
  engine::Ref<engine::SceneObject> victim_;
  bool reported_ = false;
};

void registerTypes() { engine::meta::registerType<LoopDemo>("Demo.LoopDemo"); }

}  // namespace demo
