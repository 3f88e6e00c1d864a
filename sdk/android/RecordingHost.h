#pragma once
// The headless host of the bridge: keeps every intent and vibration in order, for tests, and writes
// them to the run's transcript ("share", "intent" and "vibrate" events).
#include <vector>

#include "sdk/android/Bridge.h"

namespace android {

class RecordingHost final : public BridgeHost {
 public:
  struct Event {
    enum class Kind { Intent, Vibration };
    Kind kind;
    IntentData intent;
    VibrationRequest vibration;
  };

  void startActivity(const IntentData& intent) override;
  void vibrate(const VibrationRequest& request) override;

  [[nodiscard]] const std::vector<Event>& events() const { return events_; }
  [[nodiscard]] std::vector<IntentData> intents() const;
  [[nodiscard]] std::vector<VibrationRequest> vibrations() const;
  void clear() { events_.clear(); }

  /// The runtime's host when it is a recording host; nullptr otherwise.
  static RecordingHost* current();

 private:
  std::vector<Event> events_;
};

}  // namespace android
