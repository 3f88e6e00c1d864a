/*
 * Runs coroutines in steps, frame by frame. start() gives a routine a slot and runs it to its
 * first wait; the wait functions, called from inside a step, file its handle in a heap or list;
 * resumeDue() takes out what is over and calls resume(), which runs one step and hands an ended
 * routine to finish(). Entries of a stopped routine stay in the heaps and lists: their slot and
 * generation no longer match a live record, so they are dropped when met.
 */
#include "engine/core/RoutineScheduler.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/meta/DataError.h"

namespace engine {
namespace {
// Timers count as due a hair early, so sums of frame steps meet round waits exactly.
constexpr double kEpsilon = 1e-9;
}  // namespace

RoutineScheduler::RoutineScheduler() { records_.emplace_back(); }  // slot 0 is never used
RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineScheduler::Record* RoutineScheduler::find(RoutineHandle h) {
  if (h.slot == 0 || h.slot >= records_.size()) return nullptr;
  Record& r = records_[h.slot];
  // A freed slot keeps its generation but has no coroutine, so an old handle fails both before and
  // after the slot is reused.
  return r.generation == h.generation && r.h ? &r : nullptr;
}
const RoutineScheduler::Record* RoutineScheduler::find(RoutineHandle h) const {
  return const_cast<RoutineScheduler*>(this)->find(h);
}
bool RoutineScheduler::running(RoutineHandle h) const { return find(h) != nullptr; }

RoutineHandle RoutineScheduler::start(Routine routine, Behaviour& owner) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[slot];
  // Reusing slot 3 at generation 7 makes it 8, so a handle {3, 7} stays dead. On wrap-around 0 is
  // skipped.
  uint32_t gen = r.generation + 1;
  if (gen == 0) gen = 1;
  r = Record{};
  r.h = h;
  r.owner = owner.id();
  r.generation = gen;
  RoutineHandle handle{slot, gen};
  // The promise must know its handle before the first step, since the wait functions find their
  // record through it.
  h.promise().scheduler = this;
  h.promise().self = handle;
  ++live_;
  owner.routines_.push_back(handle);
  // The first step may already end the routine, so the handle returned can be one that no longer
  // runs.
  resume(slot);
  return handle;
}

void RoutineScheduler::resume(uint32_t slot) {
  Record* r = &records_[slot];
  r->wait = Wait::None;
  r->running = true;
  Routine::Handle h = r->h;
  h.resume();
  r = &records_[slot];  // the routine may have started others and grown the table
  r->running = false;
  // Only a wait begun in the step just run may count from the timer's due time.
  r->resumedByTimer = false;
  if (h.done() || r->cancelled) finish(slot);
}

void RoutineScheduler::finish(uint32_t slot) {
  Record& r = records_[slot];
  Routine::Handle h = r.h;
  if (!h) return;
  if (h.promise().error) {
    Object* owner = detail::lookup(r.owner);
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const DataError&) {
      if (!badData_) badData_ = h.promise().error;
    } catch (const std::exception& e) {
      DebugLog::error(fmt::format("routine on '{}' failed: {}", owner ? owner->name() : "?", e.what()));
    } catch (...) {
      DebugLog::error(fmt::format("routine on '{}' failed", owner ? owner->name() : "?"));
    }
  }
  // The record is emptied and its slot freed before the coroutine is destroyed, so a local's
  // destructor that calls start() may take this very slot. Nothing may touch r after that.
  r.h = nullptr;
  r.wait = Wait::None;
  r.custom = nullptr;
  --live_;
  free_.push_back(slot);
  h.destroy();  // releases the routine's locals; last, since their destructors may call back
}

void RoutineScheduler::stop(RoutineHandle handle) {
  Record* r = find(handle);
  if (!r) return;
  if (r->running) {
    r->cancelled = true;  // ends when its current step reaches a wait
    return;
  }
  finish(handle.slot);
}

double RoutineScheduler::authoredSeconds(double seconds) {
  if (!std::isfinite(seconds)) return seconds;
  const auto f = static_cast<float>(seconds);
  // 0.1 as a double differs from its nearest float and is returned unchanged; 0.5 is exact in both
  // and comes back as 0.5.
  if (static_cast<double>(f) != seconds) return seconds;
  // fmt writes the shortest form that reads back as f (not every C++ library has float to_chars).
  return std::strtod(fmt::format("{}", f).c_str(), nullptr);
}

void RoutineScheduler::waitSeconds(Routine::Handle h, double seconds, bool real) {
  RoutineHandle self = h.promise().self;
  Record& r = records_[self.slot];
  r.wait = Wait::Timer;
  r.frame = frame_;
  // A timer due at 1.0 but resumed at 1.016 makes a following 0.5 s wait due at 1.5, not 1.516. A
  // switch between scaled and real time counts from the current clock, as the two cannot be
  // compared.
  const bool chained = r.resumedByTimer && r.resumedReal == real;
  double due = (chained ? r.resumedDue : real ? realNow_ : scaledNow_) + authoredSeconds(seconds);
  (real ? real_ : scaled_).push({due, frame_, self.slot, self.generation});
}

void RoutineScheduler::waitFrame(Routine::Handle h) {
  RoutineHandle self = h.promise().self;
  Record& r = records_[self.slot];
  r.wait = Wait::Frame;
  r.frame = frame_;
  framed_.push_back(self);
}

void RoutineScheduler::waitCustom(Routine::Handle h, CustomWait* w) {
  RoutineHandle self = h.promise().self;
  Record& r = records_[self.slot];
  r.wait = Wait::Custom;
  r.frame = frame_;
  r.custom = w;
  custom_.push_back(self);
}

bool RoutineScheduler::waitRoutine(Routine::Handle h, RoutineHandle other) {
  // False means the other routine has already ended and nothing was filed for this one.
  if (!running(other)) return false;
  RoutineHandle self = h.promise().self;
  Record& r = records_[self.slot];
  r.wait = Wait::Routine;
  r.frame = frame_;
  r.other = other;
  custom_.push_back(self);
  return true;
}

void RoutineScheduler::drainHeap(Heap& heap, double now, uint64_t frame, bool real) {
  // Due timers are all taken out before any routine runs, because a resumed step may push new
  // timers onto this heap. Timers with equal due times come out in no fixed order.
  dueScratch_.clear();
  while (!heap.empty() && heap.top().due <= now + kEpsilon) {
    dueScratch_.push_back(heap.top());
    heap.pop();
  }
  for (const Timer& t : dueScratch_) {
    Record* r = find({t.slot, t.generation});
    if (!r || r->wait != Wait::Timer) continue;
    if (t.frame >= frame) {
      heap.push(t);  // began this frame: it goes on from the next one
      continue;
    }
    r->resumedDue = t.due;
    r->resumedByTimer = true;
    r->resumedReal = real;
    resume(t.slot);
  }
}

void RoutineScheduler::resumeDue(double scaledNow, double realNow, uint64_t frame) {
  // The clocks are set first, so waits begun in the steps below carry this frame's number. A
  // routine that a timer resumes and that then waits for a frame is put back by the next pass,
  // which holds each routine to one resumed step per call.
  setNow(scaledNow, realNow, frame);
  drainHeap(scaled_, scaledNow, frame, false);
  drainHeap(real_, realNow, frame, true);

  listScratch_.clear();
  // Swapping leaves framed_ empty for waits added during the loop, so the list being walked never
  // changes.
  listScratch_.swap(framed_);
  for (RoutineHandle h : listScratch_) {
    Record* r = find(h);
    if (!r || r->wait != Wait::Frame) continue;
    if (r->frame >= frame) {
      framed_.push_back(h);
      continue;
    }
    resume(h.slot);
  }

  listScratch_.clear();
  listScratch_.swap(custom_);
  for (RoutineHandle h : listScratch_) {
    Record* r = find(h);
    if (!r || (r->wait != Wait::Custom && r->wait != Wait::Routine)) continue;
    if (r->frame >= frame) {
      custom_.push_back(h);
      continue;
    }
    bool keep;
    if (r->wait == Wait::Routine) {
      // If the awaited routine ended earlier in this call, the waiter goes on in the same frame;
      // if it ends later in this list, the waiter notices next frame.
      keep = running(r->other);
    } else {
      try {
        keep = r->custom->keepWaiting();
      } catch (const std::exception& e) {
        Object* owner = detail::lookup(r->owner);
        DebugLog::error(fmt::format("wait of a routine on '{}' failed: {}", owner ? owner->name() : "?", e.what()));
        finish(h.slot);
        continue;
      }
      r = find(h);  // the poll may have started routines
      if (!r) continue;
    }
    if (keep)
      custom_.push_back(h);
    else
      resume(h.slot);
  }
}

void RoutineScheduler::clear() {
  // A routine whose step is still on the call stack is left out, since destroying a coroutine that
  // is not suspended is undefined behaviour.
  for (uint32_t i = 1; i < records_.size(); ++i)
    if (records_[i].h && !records_[i].running) finish(i);
  scaled_ = {};
  real_ = {};
  framed_.clear();
  custom_.clear();
}

}  // namespace engine
