#pragma once
// Components live on scene objects and receive the engine's lifecycle steps:
//   wake     once, when its object is first active in the hierarchy
//   enable   each time it becomes active and enabled
//   start    once, before its first frame tick (at the start step of the next frame)
//   tick     each frame, while active and enabled;  fixed tick each fixed step (0.02 s scaled)
//   disable  each time it stops being active and enabled
//   destroy  once, when destroyed (only if it woke)
// An exception thrown by a step is caught by the engine and logged with the object's name.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Slab.h"

namespace engine {

class SceneObject;
class Transform;
class World;

class Component : public Object {
 public:
  ~Component() override;
  // Its partner is the sized delete below, which the slab needs.
  static void* operator new(std::size_t size) { return slab::allocate(size); }  // NOLINT(misc-new-delete-overloads)
  static void operator delete(void* p, std::size_t size) noexcept { slab::release(p, size); }

  [[nodiscard]] SceneObject& sceneObject() const { return *owner_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] const std::string& name() const override;
  void setName(std::string name) override;

  /// The first component of type T on the same scene object, or nullptr.
  template <class T>
  T* getComponent() const;

  [[nodiscard]] bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  [[nodiscard]] bool activeAndEnabled() const { return live_; }
  [[nodiscard]] bool started() const { return started_; }
  /// Destruction was asked for; it is carried out at the end of the frame.
  [[nodiscard]] bool destroyPending() const;

 protected:
  virtual void onWake() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onTick() { ticks_ = false; }
  virtual void onFixedTick() { fixedTicks_ = false; }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  /// The application was paused (true) or resumed (false).
  virtual void onAppPause(bool paused) { (void)paused; }
  virtual void onAppQuit() {}

 private:
  friend class SceneObject;
  friend class World;
  friend class SceneBuilder;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool woke_ = false;
  bool live_ = false;  // enable step ran and disable step has not
  bool started_ = false;
  bool destroyPending_ = false;
  bool destroyStepRan_ = false;
  bool ticks_ = true;       // cleared when the base onTick runs: the type does not tick
  bool fixedTicks_ = true;  // likewise for fixed ticks
  bool inStartQueue_ = false;
  bool skipTicks_ = false;  // its destruction is pending: it ticks no more
  int tickSlot_ = -1;
  int fixedSlot_ = -1;
};

}  // namespace engine
