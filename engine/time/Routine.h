#pragma once
// Timed routines: C++20 coroutines owned by a behaviour.
//
//   engine::Routine Spawner::run(float interval) {
//     for (;;) { spawn(); co_await engine::wait::seconds(interval); }
//   }
//   startRoutine(run(0.5f));   // the first step runs at once, inside this call
//
// Waits: scaled seconds (game time, stopped by a time scale of 0), real seconds, one frame,
// a CustomWait polled once per frame, or another routine's end. A routine ends with its owner:
// when the owner's object is deactivated or destroyed, no further step runs and the coroutine
// frame (its locals) is released.
#include <coroutine>
#include <cstdint>
#include <exception>

namespace engine {

class RoutineWaits;

/// Names a started routine; stale once it has ended.
struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  [[nodiscard]] bool isNull() const { return generation == 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type {
    RoutineWaits* scheduler = nullptr;  // the scheduler that runs it
    RoutineHandle self;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();  // never started
  }
  /// Hands the coroutine to the scheduler.
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

/// A wait object: the routine goes on in the first poll in which keepWaiting() is false.
class CustomWait {
 public:
  virtual ~CustomWait() = default;
  virtual bool keepWaiting() = 0;
};

/// What a routine's waits ask of the scheduler that runs it (the world's, in engine/core).
class RoutineWaits {
 public:
  virtual void waitSeconds(Routine::Handle h, double seconds, bool real) = 0;
  virtual void waitFrame(Routine::Handle h) = 0;
  virtual void waitCustom(Routine::Handle h, CustomWait* w) = 0;
  /// False, and the routine goes straight on, when `other` has already ended.
  virtual bool waitRoutine(Routine::Handle h, RoutineHandle other) = 0;
  virtual ~RoutineWaits() = default;
};

namespace wait {

struct Seconds {
  double seconds;
  bool real;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().scheduler->waitSeconds(h, seconds, real); }
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().scheduler->waitFrame(h); }
  void await_resume() const noexcept {}
};
struct Custom {
  CustomWait* wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().scheduler->waitCustom(h, wait); }
  void await_resume() const noexcept {}
};
struct RoutineEnd {
  RoutineHandle other;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) const { return h.promise().scheduler->waitRoutine(h, other); }
  void await_resume() const noexcept {}
};

/// N seconds of scaled (game) time.
inline Seconds seconds(double s) { return {s, false}; }
/// N seconds of real time, whatever the time scale.
inline Seconds realSeconds(double s) { return {s, true}; }
/// Until the next frame.
inline NextFrame frame() { return {}; }
/// Until `w.keepWaiting()` answers false (polled once per frame, from the next frame on).
inline Custom until(CustomWait& w) { return {&w}; }
/// Until another routine has ended.
inline RoutineEnd end(RoutineHandle r) { return {r}; }

}  // namespace wait

inline wait::Custom operator co_await(CustomWait& w) { return {&w}; }
inline wait::Custom operator co_await(CustomWait&& w) { return {&w}; }

}  // namespace engine
