/*
 * Serves the router's video calls from two fixed placement ids. Each show first asks whether its
 * placement is ready and returns false if it is not, which lets the caller try another network. A
 * rewarded show goes on to ShowWithResult, where the SDK's result and a timeout race to end one
 * shared record, and the winner picks the callback.
 */
#include "Ovaro/Ads/PlacementAds.h"

#include <memory>

#include "Ovaro/Ads/AdWatch.h"
#include "engine/core/ProcessState.h"
#include "sdk/adservice/AdService.h"
#include "sdk/placement/Placement.h"

namespace Ovaro {

void PlacementAdsInitiator::Init() { ScriptableSingleton<PlacementAds>::Init(); }

bool PlacementAds::isVideoAvaiable() { return placement::Ads::isReady(videoPlacementId); }
bool PlacementAds::isRewardVideoAvaiable() { return placement::Ads::isReady(rewardPlacementId); }

bool PlacementAds::ShowVideo() {
  if (!isVideoAvaiable()) return false;
  placement::Ads::show(videoPlacementId);
  return true;
}

bool PlacementAds::ShowRewardVideo(const Callback& onFinished, const Callback& onFailed, const Callback& onSkipped) {
  if (!isRewardVideoAvaiable()) return false;
  // The callbacks are captured by value because the result may come after this call has returned.
  // Whatever is neither Finished nor Skipped, a timeout included, runs onFailed.
  ShowWithResult(rewardPlacementId, [onFinished, onFailed, onSkipped](placement::ShowResult r) {
    const Callback& cb = r == placement::ShowResult::Finished  ? onFinished
                         : r == placement::ShowResult::Skipped ? onSkipped
                                                               : onFailed;
    if (cb) cb();
  });
  return true;
}

void PlacementAds::ShowWithResult(const char* placementId, std::function<void(placement::ShowResult)> onResult) {
  struct Outcome {
    bool done = false;
    AdWatch::Ticket watch = 0;
    std::function<void(placement::ShowResult)> onResult;
    void end(placement::ShowResult r) {
      // Whichever of the SDK result and the timeout comes second stops here, so onResult runs
      // once.
      if (done) return;
      done = true;
      AdWatch::disarm(watch);
      if (onResult) onResult(r);
    }
  };
  // Shared by both lambdas, so the record lives until the last of them is gone.
  auto outcome = std::make_shared<Outcome>();
  outcome->onResult = std::move(onResult);
  placement::Ads::show(placementId, [outcome](placement::ShowResult r) { outcome->end(r); });
  // A copy, since the timeout may fire after the caller's pointer has gone.
  std::string id(placementId);
  outcome->watch = AdWatch::arm(AdWatch::timeout(), [outcome, id] {
    adservice::AdService::emit("ad_timeout", {adservice::Network::Placement, adservice::Kind::Video, id});
    outcome->end(placement::ShowResult::Failed);
  });
}

void PlacementAds::describe(engine::meta::TypeBuilder<PlacementAds>&) {}

}  // namespace Ovaro

// The slot of a configuration asset that tests set by hand as well as load.
const engine::ProcessReset kResetForTests{&Ovaro::PlacementAds::resetForTests};
