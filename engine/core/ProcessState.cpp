#include "engine/core/ProcessState.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Resets {
  std::mutex mutex;
  std::vector<ProcessResetFn> all;
};
// Built on first use: resets register during static initialisation, in any order.
Resets& resets() {
  // no reset: the resets themselves
  static Resets r;
  return r;
}

}  // namespace

void onProcessReset(ProcessResetFn reset) {
  Resets& r = resets();
  std::lock_guard lock(r.mutex);
  if (std::find(r.all.begin(), r.all.end(), reset) == r.all.end()) r.all.push_back(reset);
}

void resetProcessState() {
  std::vector<ProcessResetFn> all;
  {
    Resets& r = resets();
    std::lock_guard lock(r.mutex);
    all = r.all;  // a reset may register another (a slot it empties is written again)
  }
  for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)();
}

}  // namespace engine
