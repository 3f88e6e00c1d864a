#pragma once
// A world with the pretend ad network in a known state: fill mode, auto-close on, fixed delays
// (1 s loads, 5 s videos, interstitials closed after 3 s and videos 1 s after their end), fresh SDKs,
// and the --events transcript collected in `events`.
#include <string>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "sdk/admob/AdMob.h"
#include "sdk/adservice/AdService.h"
#include "sdk/placement/Placement.h"
#include "tests/support/World.h"

namespace tamble::testing {

class AdWorld : public WorldTest {
 protected:
  AdWorld() {
    resetSdks();
    engine::Transcript::setSink([this](const engine::Json& line) { events.push_back(line); });
    configure(service().settings());
  }
  static void configure(adservice::Settings& s) {
    s.loadDelay = 1;
    s.slowLoadDelay = 20;
    s.videoSeconds = 5;
    s.interstitialCloseAfter = 3;
    s.videoCloseAfter = 1;
    s.rewardType = "coins";
    s.rewardAmount = 10;
    s.placements = {"video", "rewardedVideo", "banner"};
  }
  ~AdWorld() override {
    engine::Transcript::setSink(nullptr);
    resetSdks();
  }
  static void resetSdks() { engine::resetProcessState(); }

  adservice::AdService& service() { return adservice::AdService::get(); }

  /// The transcript's lines of `event`, each as "kind unit" (or the value of `field` instead).
  std::vector<std::string> lines(const std::string& event, const std::string& field = "") const {
    std::vector<std::string> out;
    for (const auto& l : events)
      if (l.value("event", "") == event)
        out.push_back(field.empty() ? l.value("kind", "") + " " + l.value("unit", "") : l.at(field).dump());
    return out;
  }
  /// The event names of the transcript, in order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& l : events) out.push_back(l.value("event", ""));
    return out;
  }

  std::vector<engine::Json> events;
};

}  // namespace tamble::testing
