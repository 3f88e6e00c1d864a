#pragma once
// The world owns every scene object, the loaded scenes, the clocks, the routines and the
// services, and runs the frame. One frame, always in this order, on the main thread:
//
//   0. main-thread queue   work posted from other threads (ad SDK events)
//   1. clock               real delta from the clock; scaled delta = real delta x time scale
//   2. fixed ticks         as many fixed steps (0.02 s of scaled time) as have accumulated
//   3. input               queued pointer and key events applied; input hooks (UI events) run
//   4. start               start steps of components that have not started yet
//   5. frame ticks
//   6. routines            those whose wait is over resume
//   7. end of frame        requested destruction carried out (disable, then destroy steps);
//                          then the scene-change hooks, where engine/scene's loader replaces
//                          the scenes with a requested or a finished background load
//   8. render hooks        the desktop draws, headless runs record
//
// Nothing above the engine knows which backend runs; backends attach through hooks and services.
// The world keeps the loaded scenes and brings built objects to life; scene and template files,
// the build list and cloning are engine/scene's (SceneLoader, a service of the world).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {

// Named only: a file that uses one includes its header, so the many files that include this one
// do not pay for the clocks' and the scheduler's.
class Clock;
class SimulatedClock;
class RoutineScheduler;
class SceneBuilder;
class SceneLoader;

/// Points in the frame where services and backends run their own work. SceneChange comes after
/// the frame's destruction, so a scene replaced there never meets a half-destroyed object.
enum class Stage { FrameStart, Input, AfterTicks, EndOfFrame, SceneChange, Render, Count };

/// Base of per-world services (physics, UI events, audio mixer, scene loading, ...), made on first use.
class Service {
 public:
  virtual ~Service() = default;
  /// The world is going: let go of objects not yet alive, which it releases next (then the services).
  virtual void worldEnding() {}
};

class World {
 public:
  /// Without a clock (or with nullptr) the world runs on a SimulatedClock (see simulatedClock()).
  World();
  explicit World(std::unique_ptr<Clock> clock);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world of this process (the most recently made one still alive).
  static World& current();
  static bool exists();

  // ---- objects ---------------------------------------------------------------------------
  /// A new active object with a transform, in the active scene (or under `parent`).
  SceneObject& make(std::string name, Transform* parent = nullptr);
  /// Destroys a scene object (with its children) or a component at the end of the frame.
  void destroy(Object& o);
  void destroy(SceneObject& o) { destroy(static_cast<Object&>(o)); }
  /// Scene loads leave the object's root in place.
  void markPersistent(SceneObject& o);

  /// The first T on an active object of the loaded scenes (behaviours must be enabled).
  template <class T>
  T* findFirst() const {
    T* found = nullptr;
    forEachLoaded([&](SceneObject& o) {
      if (found || !o.activeInScene()) return;
      for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->enabled()) {
          found = t;
          return;
        }
    });
    return found;
  }
  /// Visits every object of the loaded scenes (persistent ones last), parents before children.
  void forEachLoaded(const std::function<void(SceneObject&)>& fn) const;
  [[nodiscard]] size_t objectCount() const { return objects_.size(); }

  // ---- scenes ----------------------------------------------------------------------------
  // Loading them from files is engine/scene's: SceneLoader::of(world).
  /// Loaded scenes, the active one first; the persistent scene is not among them.
  [[nodiscard]] std::vector<Scene*> loadedScenes() const;
  [[nodiscard]] Scene& activeScene();
  [[nodiscard]] Scene& persistentScene() { return *persistent_; }
  /// A scene made in code, active and empty (tests, demos).
  Scene& makeScene(std::string name);

  // ---- time and frames -------------------------------------------------------------------
  [[nodiscard]] TimeState& time() { return time_; }
  [[nodiscard]] Clock& clock() { return *clock_; }
  /// The simulated clock, or nullptr when the world runs on another clock.
  [[nodiscard]] SimulatedClock* simulatedClock() { return simulated_; }
  void frame();
  /// Headless: advances the simulated clock by 1/fps and runs a frame, n times.
  void runFrames(int n, double fps = 60);
  /// Headless: runs frames at `fps` until `seconds` of real time have passed.
  void runFor(double seconds, double fps = 60);

  RoutineScheduler& routines() { return *routines_; }
  Input& input() { return input_; }

  // ---- application -----------------------------------------------------------------------
  /// The application lost (true) or regained (false) the foreground.
  void sendPause(bool paused);
  /// The application is quitting: every live component hears it once.
  void sendQuit();
  [[nodiscard]] bool quitRequested() const { return quit_; }
  /// Thread-safe: runs `fn` on the main thread at the start of the next frame.
  void post(std::function<void()> fn);

  // ---- hooks and services ----------------------------------------------------------------
  using HookId = size_t;
  HookId addHook(Stage stage, std::function<void()> fn);
  void removeHook(HookId id);
  template <class S>
  S& service() {
    auto it = services_.find(typeid(S));
    if (it == services_.end()) it = services_.emplace(typeid(S), std::make_unique<S>(*this)).first;
    return static_cast<S&>(*it->second);
  }
  template <class S>
  S* findService() {
    auto it = services_.find(typeid(S));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  /// Runs one lifecycle step, logging any exception with the object's name.
  void invokeStep(Component& c, const char* step, void (Component::*fn)());

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;
  friend class SceneBuilder;
  friend class SceneLoader;

  SceneObject& newObject(std::string name, Scene& scene, Transform* parent, bool building);
  void bringToLife(const std::vector<SceneObject*>& roots);
  void activate(SceneObject& root);
  void deactivate(SceneObject& root);
  void componentOn(Component& c);
  void componentOff(Component& c);
  void componentEnabledChanged(Component& c);
  void addTicker(Component& c);
  void removeTicker(Component& c);
  void runStarts();
  template <bool Fixed>
  void runTicks();
  void endOfFrame();
  void destroyNow(SceneObject& root);
  void destroyNow(Component& c);
  void destroyStep(Component& c);
  void releaseObject(SceneObject& o);
  void unloadScenes();
  void attachRoot(SceneObject& o, Scene& s);
  void detachRoot(SceneObject& o);
  void compactRoots(Scene& s);
  Scene& installScene(std::unique_ptr<Scene> s, const std::vector<SceneObject*>& roots);
  void runHooks(Stage s);

  std::unique_ptr<Clock> clock_;
  SimulatedClock* simulated_ = nullptr;
  TimeState time_;
  TimeState* previousTime_ = nullptr;  // the time of the world that was current before this one
  double lastClock_ = 0;
  double fixedAccumulator_ = 0;
  std::unique_ptr<RoutineScheduler> routines_;
  Input input_;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;

  std::vector<Component*> ticks_, fixedTicks_;
  bool ticksDirty_ = false, fixedDirty_ = false;
  std::vector<Ref<Component>> startQueue_, startScratch_;
  std::vector<ObjectId> destroyQueue_, destroyScratch_;

  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_, postedScratch_;

  struct Hook {
    HookId id;
    std::function<void()> fn;
    bool removed = false;
  };
  // Hooks are held by pointer: a hook may add or remove hooks while it runs.
  std::vector<std::unique_ptr<Hook>> hooks_[static_cast<size_t>(Stage::Count)];
  int runningHooks_ = 0;
  HookId nextHook_ = 1;
  std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
  bool quit_ = false;
  bool batchingDetach_ = false;  // during a destruction batch, roots leave holes compacted once
  std::vector<Scene*> holedScenes_;
  World* previous_ = nullptr;
};

/// Shorthands on the current world.
inline SceneObject& makeObject(std::string name, Transform* parent = nullptr) {
  return World::current().make(std::move(name), parent);
}
inline void destroy(Object& o) { World::current().destroy(o); }

}  // namespace engine
