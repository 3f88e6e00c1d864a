#pragma once
// The adapter through which the router asks the placement-id network for videos: the "video"
// placement as an interstitial-style video and "rewardedVideo" as a rewarded one. Its asset
// (assets/Resources/PlacementAds.json) has no fields; the network is started by the placement
// banner component with the game id.
#include <functional>

#include "Ovaro/Ads/AdsInitiator.h"
#include "Ovaro/Core/Singleton.h"
#include "sdk/placement/Placement.h"

namespace Ovaro {

class PlacementAds : public ScriptableSingleton<PlacementAds> {
 public:
  using Callback = std::function<void()>;

  static constexpr const char* rewardPlacementId = "rewardedVideo";
  static constexpr const char* videoPlacementId = "video";

  [[nodiscard]] static bool isVideoAvaiable();
  [[nodiscard]] static bool isRewardVideoAvaiable();
  /// Shows the video placement when it is ready; true when it started.
  static bool ShowVideo();
  /// Shows the rewarded placement when it is ready, then runs the callback of how it ended (once;
  /// a video whose result never comes counts as failed after Monetization's `fullScreenTimeout`).
  static bool ShowRewardVideo(const Callback& onFinished, const Callback& onFailed = {},
                              const Callback& onSkipped = {});

  /// Shows `placementId` with a result callback that runs exactly once: with the SDK's result, or
  /// with Failed when that never comes within Monetization's `fullScreenTimeout`.
  static void ShowWithResult(const char* placementId, std::function<void(placement::ShowResult)> onResult);

  static void describe(engine::meta::TypeBuilder<PlacementAds>& t);

 private:
  /// Network set-up; the banner component initialises the SDK, so there is nothing to do here.
  static void OnAdInitialize() {}
};

class PlacementAdsInitiator : public AdsInitiator<PlacementAdsInitiator> {
 public:
  void Init() override;
};

}  // namespace Ovaro
