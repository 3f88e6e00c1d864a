#include "backends/headless/QuitSignals.h"

#include <atomic>

namespace backends {
namespace {

constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
// no reset: set by the signal handler; a process quits once
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void onQuitSignal(int sig) { g_received.store(sig, std::memory_order_relaxed); }

}  // namespace

QuitSignals::QuitSignals() {
  g_received = 0;
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  // One request is enough: a second signal (the save hangs, the person insists) acts as it
  // always does and ends the process at once.
  action.sa_flags = SA_RESETHAND;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

QuitSignals::~QuitSignals() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

int QuitSignals::received() { return g_received.load(std::memory_order_relaxed); }

const char* signalName(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace backends
