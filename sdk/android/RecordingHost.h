#pragma once
// The headless host of the bridge: keeps the latest intents and vibrations in order, for tests, and
// writes every one to the run's transcript ("share", "intent" and "vibrate" events).
#include <vector>

#include "engine/core/History.h"
#include "sdk/android/Bridge.h"

namespace android {

class RecordingHost final : public BridgeHost {
 public:
  struct Event {
    enum class Kind { Intent, Vibration };
    Kind kind = Kind::Intent;
    IntentData intent;
    VibrationRequest vibration;
  };

  void startActivity(const IntentData& intent) override;
  void vibrate(const VibrationRequest& request) override;

  /// The latest events (a long run keeps only the most recent thousands), oldest first.
  [[nodiscard]] const std::vector<Event>& events() const { return events_.items(); }
  [[nodiscard]] std::vector<IntentData> intents() const;
  [[nodiscard]] std::vector<VibrationRequest> vibrations() const;
  void clear() { events_.clear(); }

  /// The runtime's host when it is a recording host; nullptr otherwise.
  static RecordingHost* current();

 private:
  engine::History<Event> events_{512};
};

}  // namespace android
