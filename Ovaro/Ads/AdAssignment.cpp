#include "Ovaro/Ads/AdAssignment.h"

#include <algorithm>

#include "Ovaro/Ads/AdMob.h"
#include "Ovaro/Ads/PlacementAds.h"
#include "Ovaro/Ads/PlacementBannerAds.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "sdk/adservice/AdService.h"
#include "sdk/placement/Placement.h"

namespace {

constexpr const char* kVideo = "video";
constexpr const char* kRewardedVideo = "rewardedVideo";

float now() { return static_cast<float>(engine::Time::secondsSinceLaunch()); }

bool admobRewardVideoReady() { return Ovaro::AdMob::rewardVideoAds && Ovaro::AdMob::rewardVideoAds->isLoaded(); }
bool admobInterstitialReady() { return Ovaro::AdMob::interstitialAd && Ovaro::AdMob::interstitialAd->isLoaded(); }

// The placement network's banner is the game's when the AdMob bottom banner id is authored empty.
bool placementBanner() {
  const Ovaro::AdMob::Id& bottom = Ovaro::AdMob::settings().bannerBottomAndroid;
  return bottom && bottom->empty();
}

}  // namespace

void AdAssignment::ShowAds() {
  if (isAds) TryShowAds();
}

void AdAssignment::TryShowAds() {
  if (now() < lastAdsTime + adsFreq) return;
  // Never the rewarded video: the game has no reward to give for it, and a player who sits through
  // one is owed one. It stays for offers that reward (ForceShowAds).
  if (admobInterstitialReady()) {
    Ovaro::AdMob::ShowInterstitialAd();
  } else if (placement::Ads::isReady(kVideo)) {
    placement::Ads::show(kVideo);
  } else {
    return;  // nothing ready: the next call may try again at once
  }
  lastAdsTime = now();
}

void AdAssignment::ShowBanner() {
  if (placementBanner()) {
    if (PlacementBannerAds* banner = PlacementBannerAds::instance.get()) banner->ShowBannerPlacement();
    return;
  }
  Ovaro::AdMob::Show(Ovaro::AdType::BANNER_BOTTOM);
}

float AdAssignment::BannerBandPixels() {
  int dp = 0;
  if (placementBanner()) {
    // The placement banner exists only once it is shown; until then it takes no room.
    using P = adservice::Position;
    if (const adservice::AdService* s = adservice::AdService::find())
      for (const adservice::BannerOnScreen& b : s->banners())
        if (b.network == adservice::Network::Placement &&
            (b.position == P::BottomLeft || b.position == P::BottomCenter || b.position == P::BottomRight))
          dp = std::max(dp, b.size.height);
  } else if (const auto& b = Ovaro::AdMob::bannerBottomAd; b && !b->isDestroyed()) {
    dp = b->size().height;
  }
  const float px = static_cast<float>(dp) * static_cast<float>(engine::Screen::width()) / adservice::kDpAcross;
  return std::min(px, static_cast<float>(engine::Screen::height()));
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
    // `failed` fills both the skipped and the cancelled place, so either unrewarded end reaches
    // it.
    Ovaro::AdMob::ShowRewardVideo(success, failed, failed);
    lastAdsTime = now();
  } else {
    engine::DebugLog::info("===> NO ADS AVAILABLE!");
  }
}

const engine::ProcessReset kResetForTests{&AdAssignment::resetForTests};
