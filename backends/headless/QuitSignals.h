#pragma once
// The signals that ask a program to stop (SIGINT from a terminal, SIGTERM from a service manager,
// SIGHUP when the terminal goes) end a run as the window's close button does: the run loop sees
// the request, sends the application's quit event (records save themselves on it) and exits 0.
// Installed for the life of one object; the previous handlers come back when it goes.
#include <csignal>

namespace backends {

class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  /// The signal received since the object was made, or 0.
  [[nodiscard]] static int received();

 private:
  struct sigaction previous_[3]{};
};

/// "SIGINT", "SIGTERM", "SIGHUP" or the number.
const char* signalName(int sig);

}  // namespace backends
