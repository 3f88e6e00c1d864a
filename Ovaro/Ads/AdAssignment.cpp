#include "Ovaro/Ads/AdAssignment.h"

#include "Ovaro/Ads/AdMob.h"
#include "Ovaro/Ads/PlacementAds.h"
#include "Ovaro/Ads/PlacementBannerAds.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/time/Time.h"
#include "sdk/placement/Placement.h"

namespace {

constexpr const char* kVideo = "video";
constexpr const char* kRewardedVideo = "rewardedVideo";

float now() { return static_cast<float>(engine::Time::secondsSinceLaunch()); }

bool admobRewardVideoReady() { return Ovaro::AdMob::rewardVideoAds && Ovaro::AdMob::rewardVideoAds->isLoaded(); }
bool admobInterstitialReady() { return Ovaro::AdMob::interstitialAd && Ovaro::AdMob::interstitialAd->isLoaded(); }

}  // namespace

void AdAssignment::ShowAds() {
  if (isAds) TryShowAds();
}

void AdAssignment::TryShowAds() {
  if (now() < lastAdsTime + adsFreq) return;
  if (admobRewardVideoReady()) {
    Ovaro::AdMob::ShowRewardVideo(nullptr, nullptr, nullptr);
  } else if (placement::Ads::isReady(kVideo)) {
    placement::Ads::show(kVideo);
  } else if (admobInterstitialReady()) {
    Ovaro::AdMob::ShowInterstitialAd();
  } else {
    return;  // nothing ready: the next call may try again at once
  }
  lastAdsTime = now();
}

void AdAssignment::ShowBanner() {
  const Ovaro::AdMob::Id& bottom = Ovaro::AdMob::settings().bannerBottomAndroid;
  if (bottom && bottom->empty()) {
    if (PlacementBannerAds* banner = PlacementBannerAds::instance.get()) banner->ShowBannerPlacement();
    return;
  }
  Ovaro::AdMob::Show(Ovaro::AdType::BANNER_BOTTOM);
}

bool AdAssignment::IsRewardAdsAvaiable() { return placement::Ads::isReady(kRewardedVideo) || admobRewardVideoReady(); }

void AdAssignment::ForceShowAds(const std::function<void()>& success, const std::function<void()>& failed) {
  engine::DebugLog::info("Force show ads!!!!");
  if (placement::Ads::isReady(kRewardedVideo)) {
    Ovaro::PlacementAds::ShowWithResult(kRewardedVideo, [success, failed](placement::ShowResult r) {
      const std::function<void()>& cb = r == placement::ShowResult::Finished ? success : failed;
      if (cb) cb();
    });
    lastAdsTime = now();
  } else if (admobRewardVideoReady()) {
    Ovaro::AdMob::ShowRewardVideo(success, failed, failed);
    lastAdsTime = now();
  } else {
    engine::DebugLog::info("===> NO ADS AVAILABLE!");
  }
}

const engine::ProcessReset kResetForTests{&AdAssignment::resetForTests};
