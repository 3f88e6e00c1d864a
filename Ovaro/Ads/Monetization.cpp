/*
 * Walks an authored list of ad networks in order and stops at the first one that serves the call,
 * so a network's place in the list is its priority. Show, Hide and ShowVideo follow `networks`,
 * the rewarded calls `rewardedNetWorks`, both read through settings(). Each show or hide ends in
 * one router log line naming the network that served it or saying that none did, while the two
 * availability queries write no line of their own.
 */
#include "Ovaro/Ads/Monetization.h"

#include <algorithm>

#include "Ovaro/Ads/AdMob.h"
#include "Ovaro/Ads/PlacementAds.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/meta/EnumNames.h"

namespace Ovaro {
namespace {

using AdNetwork = Monetization::AdNetwork;

// The switch is read on every call, so turning `showOvaroLog` on takes effect from the next line.
void log(const std::string& text) {
  if (Monetization::logging()) engine::DebugLog::info(text);
}

/// Writes the success line of `call` and answers true.
bool servedBy(const char* call, AdNetwork network) {
  log(std::string("Call [") + call + "] successful with network: " + engine::meta::enumName(network));
  return true;
}

// The ad object is tested first because the pointer may be null; no object counts as not ready.
bool admobInterstitialReady() { return AdMob::interstitialAd && AdMob::interstitialAd->isLoaded(); }
bool admobRewardVideoReady() { return AdMob::rewardVideoAds && AdMob::rewardVideoAds->isLoaded(); }

}  // namespace

// Gives a usable record in every case, so callers need no null check. Without the asset the member
// defaults apply: Placement before Admob in both lists, a 120 second bound and no log lines.
Monetization& Monetization::settings() {
  if (Monetization* m = instance().get()) return *m;
  // no reset: the defaults standing in for a missing asset; nothing writes them
  static Monetization fresh;
  return fresh;
}

bool Monetization::Show(std::span<const AdType> types) {
  // Decides whether the placement network is asked at all. With the default order, a call without
  // INTERSTITIAL passes over Placement and goes to AdMob; with it, AdMob is reached only if
  // PlacementAds::ShowVideo() returns false.
  const bool interstitial = std::find(types.begin(), types.end(), AdType::INTERSTITIAL) != types.end();
  const std::vector<AdNetwork> order = settings().networks;  // a show may change the lists in memory
  for (AdNetwork n : order) {
    switch (n) {
      case AdNetwork::Admob:
        if (AdMob::Show(types)) return servedBy("Show(params AdType[] types)", n);
        break;
      case AdNetwork::Placement:
        // Banner kinds are never sent to the placement network.
        if (interstitial && PlacementAds::ShowVideo()) return servedBy("Show(params AdType[] types)", n);
        break;
      default:
        break;
    }
  }
  log("No network match with result: Show(params AdType[] types)");
  return false;
}

// The first success ends the walk. The caller gets no result, so a call that hid nothing shows
// only in the log.
void Monetization::Hide(std::span<const AdType> types) {
  const std::vector<AdNetwork> order = settings().networks;
  for (AdNetwork n : order)
    if (n == AdNetwork::Admob && AdMob::Hide(types)) {
      servedBy("Hide(params AdType[] types)", n);
      return;
    }
  log("No network match with result: [Hide(params AdType[] types)]");
}

bool Monetization::ShowVideo() {
  const std::vector<AdNetwork> order = settings().networks;
  for (AdNetwork n : order) {
    switch (n) {
      case AdNetwork::Admob:
        if (AdMob::Show(AdType::INTERSTITIAL)) return servedBy("ShowVideo()", n);
        break;
      case AdNetwork::Placement:
        if (PlacementAds::ShowVideo()) return servedBy("ShowVideo()", n);
        break;
      default:
        break;
    }
  }
  log("No network match with result: [ShowVideo()]");
  return false;
}

bool Monetization::ShowRewardVideo(const Callback& onCompleted, const Callback& onSkipped,
                                   const Callback& onCancelled) {
  const std::vector<AdNetwork> order = settings().rewardedNetWorks;
  // A false return moves on to the next network with the same callbacks. If all decline, no
  // callback is run here, so the caller must act on the false result.
  for (AdNetwork n : order) {
    switch (n) {
      case AdNetwork::Admob:
        if (AdMob::ShowRewardVideo(onCompleted, onSkipped, onCancelled)) return servedBy("ShowRewardVideo()", n);
        break;
      case AdNetwork::Placement:
        // By meaning, not by position: the placement network's order is finished, failed, skipped.
        if (PlacementAds::ShowRewardVideo(onCompleted, onCancelled, onSkipped)) return servedBy("ShowRewardVideo()", n);
        break;
      default:
        break;
    }
  }
  log("No network match with result: [ShowRewardVideo()]");
  return false;
}

bool Monetization::isInterstitialAvaiable() {
  // The order cannot change the answer, only who is asked first. A network absent from the list
  // does not count, even with a loaded ad.
  const std::vector<AdNetwork> order = settings().networks;
  for (AdNetwork n : order) {
    if (n == AdNetwork::Placement && PlacementAds::isVideoAvaiable()) return true;
    if (n == AdNetwork::Admob && admobInterstitialReady()) return true;
  }
  return false;
}

bool Monetization::isRewardVideoAvaiable() {
  // Reads the same list as ShowRewardVideo, so a network listed only in `networks` is not counted
  // here.
  const std::vector<AdNetwork> order = settings().rewardedNetWorks;
  for (AdNetwork n : order) {
    if (n == AdNetwork::Placement && PlacementAds::isRewardVideoAvaiable()) return true;
    if (n == AdNetwork::Admob && admobRewardVideoReady()) return true;
  }
  return false;
}

void Monetization::describe(engine::meta::TypeBuilder<Monetization>& t) {
  t.field("showOvaroLog", &Monetization::showOvaroLog)
      .field("showDummyClient", &Monetization::showDummyClient)
      .field("networks", &Monetization::networks)
      .field("rewardedNetWorks", &Monetization::rewardedNetWorks)
      .field("fullScreenTimeout", &Monetization::fullScreenTimeout);
}

}  // namespace Ovaro

// The slot of a configuration asset that tests set by hand as well as load.
const engine::ProcessReset kResetForTests{&Ovaro::Monetization::resetForTests};
