#pragma once
// Keeps the world's routines. Timers live in two min-heaps (scaled and real time), so a frame
// costs what is due, not what is waiting; frame waits and custom waits are plain lists.
#include <exception>
#include <queue>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class Behaviour;

class RoutineScheduler final : public RoutineWaits {
 public:
  RoutineScheduler();
  ~RoutineScheduler() override;

  /// Runs the routine's first step now; `owner` ends it by deactivation or destruction.
  RoutineHandle start(Routine routine, Behaviour& owner);
  /// Ends a routine; a routine that stops itself ends at its next wait.
  void stop(RoutineHandle h);
  [[nodiscard]] bool running(RoutineHandle h) const;
  [[nodiscard]] size_t count() const { return live_; }

  /// The clocks that new waits count from; set by the world at the start of each frame.
  void setNow(double scaledNow, double realNow, uint64_t frame) {
    scaledNow_ = scaledNow;
    realNow_ = realNow;
    frame_ = frame;
  }
  /// Resumes every routine whose wait is over. Called once per frame by the world.
  void resumeDue(double scaledNow, double realNow, uint64_t frame);

  /// The length a wait of `seconds` stands for. A value that is exactly a float was most likely
  /// authored as one (1.1f widens to 1.10000002384): it is taken as the shortest decimal that float
  /// is written as, so an authored 1.1 s ends on the frame 1.1 s says. Other values are kept.
  [[nodiscard]] static double authoredSeconds(double seconds);

  // Used by the awaiters.
  void waitSeconds(Routine::Handle h, double seconds, bool real) override;
  void waitFrame(Routine::Handle h) override;
  void waitCustom(Routine::Handle h, CustomWait* w) override;
  bool waitRoutine(Routine::Handle h, RoutineHandle other) override;

  /// Releases every routine (world teardown).
  void clear();

  /// The first bad-data error (DataError) that ended a routine since the last call, or null. A
  /// routine cannot pass it on where it fails (its owner may be going), so the world takes it at a
  /// safe point of the frame and ends the run with it, as bad data in any other step does.
  std::exception_ptr takeBadData() { return std::exchange(badData_, nullptr); }

 private:
  enum class Wait : uint8_t { None, Timer, Frame, Custom, Routine };
  std::exception_ptr badData_;
  struct Record {
    Routine::Handle h;
    ObjectId owner;
    uint32_t generation = 0;
    Wait wait = Wait::None;
    bool running = false;
    bool cancelled = false;
    uint64_t frame = 0;  // frame in which the wait began
    // While a step resumed by a timer runs: when that timer was due, and on which clock. A wait
    // begun in that step counts from there, so a chain of waits keeps its authored rhythm instead
    // of gaining the part of a frame by which each one ended late.
    double resumedDue = 0;
    bool resumedByTimer = false;
    bool resumedReal = false;
    CustomWait* custom = nullptr;
    RoutineHandle other;
  };
  struct Timer {
    double due;
    uint64_t frame;
    uint32_t slot, generation;
    bool operator>(const Timer& o) const { return due > o.due; }
  };
  using Heap = std::priority_queue<Timer, std::vector<Timer>, std::greater<>>;

  Record* find(RoutineHandle h);
  const Record* find(RoutineHandle h) const;
  void resume(uint32_t slot);
  void finish(uint32_t slot);
  void drainHeap(Heap& heap, double now, uint64_t frame, bool real);

  std::vector<Record> records_;
  std::vector<uint32_t> free_;
  Heap scaled_, real_;
  std::vector<RoutineHandle> framed_, custom_;
  std::vector<Timer> dueScratch_;
  std::vector<RoutineHandle> listScratch_;
  size_t live_ = 0;
  double scaledNow_ = 0, realNow_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace engine
