/*
 * Keeps AdMob's ads requested ahead of need, shows them on demand and brings the game back when a
 * rewarded video ends. Start-up fills the static handles; a banner or interstitial that closes is
 * destroyed and replaced, while the rewarded video reuses one shared object. A full-screen ad that
 * reaches the screen gets a watch, and either its close or the watch's timeout ends it; both paths
 * request the next ad. For a rewarded video, a paid flag and a late flag decide which callback its
 * end runs.
 */
#include "Ovaro/Ads/AdMob.h"

#include <fmt/format.h>

#include <exception>

#include "Ovaro/Ads/Monetization.h"
#include "Ovaro/Util/String.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/time/Time.h"

namespace Ovaro {
namespace {

constexpr engine::Color kRed{1, 0, 0, 1};

void log(std::string_view text) {
  if (Monetization::logging()) engine::DebugLog::info(text);
}
void warn(std::string_view text) {
  if (Monetization::logging()) engine::DebugLog::warning(text);
}
admob::AdRequest request() { return admob::AdRequest::Builder().build(); }

// Reports the missing close as an `ad_timeout` event, with empty text for an id not authored, and
// as a warning when logging is on. Ending the ad is left to the caller.
void timedOut(adservice::Kind kind, const AdMob::Id& unit, const char* what) {
  adservice::AdService::emit("ad_timeout", {adservice::Network::AdMob, kind, unit.value_or("")});
  warn(fmt::format("{} did not close in time: taken as closed", what));
}

// Whether the reward of the video on screen has been paid; decides which callback its close runs.
bool g_rewardPaid = false;

// Whether a full-screen ad is still on screen: its close is late, but it has not gone.
bool adOnScreen() {
  const adservice::AdService* s = adservice::AdService::find();
  return s && s->fullScreen();
}

// After the bound, the game resumes only once nothing covers it any more (checked each second).
void resumeWhenClear() {
  // Each pass arms one more watch, so the time scale stays as it is until a check finds the screen
  // clear. With no ad service to ask, nothing counts as on screen and the game resumes at once.
  if (adOnScreen()) {
    AdWatch::arm(1.0, &resumeWhenClear);
    return;
  }
  engine::Time::setTimeScale(1);
}

}  // namespace

AdMob& AdMob::settings() {
  if (AdMob* a = instance().get()) return *a;
  static AdMob fresh;
  return fresh;
}

// ---- start -------------------------------------------------------------------------------------

void AdMob::OnInitialized() {
  ScriptableSingleton<AdMob>::OnInitialized();
  OnAdInitialize();
}

void AdMob::OnAdInitialize() {
  engine::DebugLog::info("Init admob");
  // One try covers all four requests: if one throws, those after it are not made, and the error is
  // logged instead of stopping start-up.
  try {
    AdMob& a = settings();
    CreateBanner(bannerTopAd, a.bannerTopAndroid, admob::AdPosition::Top, a.bannerTopSize);
    CreateBanner(bannerBottomAd, a.bannerBottomAndroid, admob::AdPosition::Bottom, a.bannerBottomSize);
    CreateInterstitial();
    CreateVideoReward();
  } catch (const std::exception& e) {
    engine::DebugLog::error(std::string("[AdMob] Some error occured: ") + e.what());
  }
}

void AdMobInitiator::Init() { ScriptableSingleton<AdMob>::Init(); }

// ---- banners -----------------------------------------------------------------------------------

admob::AdSize AdMob::GetAdSize(AdSize size) {
  switch (size) {
    case AdSize::BANNER:
      return admob::AdSize::Banner;
    case AdSize::SMART_BANNER:
      return admob::AdSize::SmartBanner;
    case AdSize::IAB_BANNER:
      return admob::AdSize::IABBanner;
    case AdSize::LEADERBOARD:
      return admob::AdSize::Leaderboard;
    case AdSize::MEDIUM_RECTANGLE:
      return admob::AdSize::MediumRectangle;
  }
  return admob::AdSize::SmartBanner;
}

AdMob::Id AdMob::GetBanner(admob::AdPosition position) {
  return position == admob::AdPosition::Top ? settings().bannerTopAndroid : settings().bannerBottomAndroid;
}

// Overwrites the slot without destroying what it held; the close handlers destroy the old banner
// before they call this. The event handlers go on before `loadAd`, so even a load that finishes at
// once is heard.
void AdMob::CreateBanner(Slot& slot, const Id& uid, admob::AdPosition position, AdSize size) {
  admob::AdRequest req = request();
  slot = admob::BannerView::create(uid.value_or(""), GetAdSize(size), position);
  if (position == admob::AdPosition::Top) {
    slot->OnAdClosed.add(&BANNER_TOP_OnAdClosed);
    slot->OnAdLoaded.add(&BANNER_TOP_OnAdLoaded);
  } else if (position == admob::AdPosition::Center) {
    // The middle banner has handlers of its own: the bottom ones would hide or replace the bottom banner.
    slot->OnAdClosed.add(&BANNER_MIDDLE_OnAdClosed);
    slot->OnAdLoaded.add(&BANNER_MIDDLE_OnAdLoaded);
  } else {
    slot->OnAdClosed.add(&BANNER_BOTTOM_OnAdClosed);
    slot->OnAdLoaded.add(&BANNER_BOTTOM_OnAdLoaded);
  }
  slot->loadAd(req);
  log(String::color("Request BANNER", kRed));
}

void AdMob::RequestBanners() {
  CreateBanner(bannerMiddle, settings().bannerMiddleAndroid, admob::AdPosition::Center, settings().bannerMidSize);
}

void AdMob::BANNER_TOP_OnAdLoaded() {
  if (!bannerTopAd) return;
  log("BANNER_TOP was loaded");
  if (!settings().showBannerTopOnLoaded) bannerTopAd->hide();
}

void AdMob::BANNER_BOTTOM_OnAdLoaded() {
  if (!bannerBottomAd) return;
  log("BANNER_BOTTOM was loaded");
  if (!settings().showBannerBottomOnLoaded) bannerBottomAd->hide();
}

void AdMob::BANNER_MIDDLE_OnAdLoaded() {
  // Asked for by RequestBanners() and never by a show request, so it stays visible.
  if (bannerMiddle) log("BANNER_MIDDLE was loaded");
}

// Replaces the top banner, and on an empty slot only creates one. The handlers come off before
// `destroy`, so no later event of the old handle can reach them and replace the new banner in
// turn.
void AdMob::BANNER_TOP_OnAdClosed() {
  if (bannerTopAd) {
    bannerTopAd->OnAdClosed.remove(&BANNER_TOP_OnAdClosed);
    bannerTopAd->OnAdLoaded.remove(&BANNER_TOP_OnAdLoaded);
    bannerTopAd->destroy();
  }
  CreateBanner(bannerTopAd, GetBanner(admob::AdPosition::Top), admob::AdPosition::Top, settings().bannerTopSize);
}

void AdMob::BANNER_BOTTOM_OnAdClosed() {
  if (bannerBottomAd) {
    bannerBottomAd->OnAdClosed.remove(&BANNER_BOTTOM_OnAdClosed);
    bannerBottomAd->OnAdLoaded.remove(&BANNER_BOTTOM_OnAdLoaded);
    bannerBottomAd->destroy();
  }
  CreateBanner(bannerBottomAd, GetBanner(admob::AdPosition::Bottom), admob::AdPosition::Bottom,
               settings().bannerBottomSize);
}

void AdMob::BANNER_MIDDLE_OnAdClosed() {
  if (bannerMiddle) {
    bannerMiddle->OnAdClosed.remove(&BANNER_MIDDLE_OnAdClosed);
    bannerMiddle->OnAdLoaded.remove(&BANNER_MIDDLE_OnAdLoaded);
    bannerMiddle->destroy();
  }
  RequestBanners();
}

// True means that a banner object exists and was told to show, not that its ad has loaded.
bool AdMob::ShowBanner(Slot& slot) {
  if (!slot) {
    warn("BANNER wasn't loaded!\n Show failed.");
    return false;
  }
  slot->show();
  log(String::color(fmt::format("SHOW BANNER_{0}", slot == bannerTopAd ? "TOP" : "BOTTOM"), "FF0000"));
  return true;
}

bool AdMob::HideBanner(Slot& slot) {
  if (!slot) {
    warn("BANNER wasn't loaded!\n Hide failed.");
    return false;
  }
  slot->hide();
  log(String::color(fmt::format("HIDE BANNER_{0}", slot == bannerTopAd ? "TOP" : "BOTTOM"), "FF0000"));
  return true;
}

// ---- show and hide -----------------------------------------------------------------------------

bool AdMob::Show(std::span<const AdType> types) {
  // One flag serves all kinds. {BANNER_TOP, BANNER_BOTTOM} shows the top banner and skips the
  // bottom one; if the top slot is empty, the flag stays false and the bottom one is tried. A
  // loaded interstitial sets it too, so a banner listed after it is skipped, while one listed
  // before it is still shown.
  bool isAnyResult = false;
  for (AdType type : types) {
    switch (type) {
      case AdType::BANNER_TOP:
        if (!isAnyResult) isAnyResult = ShowBanner(bannerTopAd);
        break;
      case AdType::BANNER_BOTTOM:
        if (!isAnyResult) isAnyResult = ShowBanner(bannerBottomAd);
        break;
      case AdType::INTERSTITIAL:
        if (interstitialAd && interstitialAd->isLoaded()) {
          isAnyResult = true;
          ShowInterstitialAd();
          log(String::color("SHOW INTERSTITIAL", "FF0000"));
        } else {
          log("INTERSTITIAL wasn't loaded." + (interstitialAd ? interstitialAd->toString() : std::string()));
        }
        break;
      default:
        break;
    }
  }
  return isAnyResult;
}

bool AdMob::Hide(std::span<const AdType> types) {
  // Only a banner can set this, so a request for the interstitial alone answers false.
  bool isAnyResult = false;
  for (AdType type : types) {
    switch (type) {
      case AdType::BANNER_TOP:
        if (!isAnyResult) isAnyResult = HideBanner(bannerTopAd);
        break;
      case AdType::BANNER_BOTTOM:
        if (!isAnyResult) isAnyResult = HideBanner(bannerBottomAd);
        break;
      case AdType::INTERSTITIAL:
        warn("Can't hide INTERSTITIAL");
        break;
      default:
        break;
    }
  }
  return isAnyResult;
}

void AdMob::Create(std::span<const AdType> types) {
  for (AdType type : types) {
    switch (type) {
      case AdType::BANNER_TOP:
        BANNER_TOP_OnAdClosed();
        break;
      case AdType::BANNER_BOTTOM:
        BANNER_BOTTOM_OnAdClosed();
        break;
      case AdType::INTERSTITIAL:
        INTERSTITIAL_OnAdClosed();
        break;
      default:
        break;
    }
  }
}

bool AdMob::Validate(const Id& adUnitId) {
  return !adUnitId || adUnitId->empty() || adUnitId->find(' ') == std::string::npos;
}

// ---- interstitial ------------------------------------------------------------------------------

void AdMob::CreateInterstitial() {
  if (interstitialAd) interstitialAd->destroy();
  admob::AdRequest req = request();
  interstitialAd = admob::InterstitialAd::create(settings().interstitialAndroid.value_or(""));
  interstitialAd->OnAdClosed.add(&INTERSTITIAL_OnAdClosed);
  interstitialAd->OnAdLoaded.add(&INTERSTITIAL_OnAdLoaded);
  interstitialAd->loadAd(req);
  log(String::color("Request INTERSTITIAL!", kRed));
}

void AdMob::ShowInterstitialAd() {
  if (!interstitialAd) return;
  interstitialAd->show();
  if (interstitialAd->isLoaded()) return;  // not put on screen: another full-screen ad is up
  // An older watch must go before its ticket is overwritten: with the number lost nothing could
  // disarm it, and its timeout would end the ad shown now.
  AdWatch::disarm(interstitialWatch_);
  interstitialWatch_ = AdWatch::arm(AdWatch::timeout(), &InterstitialTimedOut);
}

void AdMob::INTERSTITIAL_OnAdLoaded() {
  if (!interstitialAd || !interstitialAd->isLoaded()) return;
  if (AdMob& a = settings(); a.showInstertitialOnLoaded) {
    ShowInterstitialAd();
    a.showInstertitialOnLoaded = false;  // only the first loaded interstitial shows itself
  }
  log("INTERTSTITIAL was loaded");
}

// Ends the current interstitial for a real close and for a timeout alike. The watch goes first, so
// it cannot fire later and replace the interstitial requested below.
void AdMob::INTERSTITIAL_OnAdClosed() {
  AdWatch::disarm(interstitialWatch_);
  interstitialWatch_ = 0;
  if (interstitialAd) {
    interstitialAd->OnAdClosed.remove(&INTERSTITIAL_OnAdClosed);
    interstitialAd->OnAdLoaded.remove(&INTERSTITIAL_OnAdLoaded);
    interstitialAd->destroy();
    interstitialAd.reset();  // released once: CreateInterstitial finds nothing left to destroy
  }
  CreateInterstitial();
}

void AdMob::InterstitialTimedOut() {
  interstitialWatch_ = 0;
  timedOut(adservice::Kind::Interstitial, settings().interstitialAndroid, "INTERSTITIAL");
  // Its late close, if any, goes to the destroyed handle and is dropped by the SDK.
  INTERSTITIAL_OnAdClosed();
}

// ---- rewarded video ----------------------------------------------------------------------------

void AdMob::CreateVideoReward() {
  // The SDK hands out one shared object, so a handle already held means the handlers are already
  // on it. Adding them again with each request would run the reward callback more than once per
  // video.
  bool wasSet = rewardVideoAds != nullptr;
  admob::AdRequest req = request();
  rewardVideoAds = admob::RewardedVideo::instance();
  if (wasSet) {
    log("No need subscribe new event for Reward Video Ads");
  } else {
    rewardVideoAds->OnAdClosed.add(&REWARD_VIDEO_OnAdClosed);
    rewardVideoAds->OnAdRewarded.add(&RewardVideoAds_OnAdRewarded);
    rewardVideoAds->OnAdLoaded.add(&RewardVideoAds_OnAdLoaded);
  }
  rewardVideoAds->loadAd(req, settings().rewardVideoAndroid.value_or(""));
  log(String::color("Request VIDEO REWARD!", kRed));
}

// The callbacks are stored before the show, so events raised by it find them in place. A false
// return has changed nothing, which lets a caller offer the same request to another network.
bool AdMob::ShowRewardVideo(Callback onComplete, Callback onSkipped, Callback onCancelled) {
  if (!rewardVideoAds || !rewardVideoAds->isLoaded()) return false;
  OnVideoRewarded = std::move(onComplete);
  OnVideoSkipped = std::move(onSkipped);
  OnVideoCancelled = std::move(onCancelled);
  rewardVideoAds->show();
  // Still loaded means that this video did not start, so the paid flag and the watch are left
  // alone. Once it has started the flag must be cleared, or a skipped video could pass for a paid
  // one.
  if (!rewardVideoAds->isLoaded()) {
    g_rewardPaid = false;
    AdWatch::disarm(rewardWatch_);
    rewardWatch_ = AdWatch::arm(AdWatch::timeout(), &RewardVideoTimedOut);
  }
  return true;
}

// The skipped and cancelled callbacks of the last three-callback call stay stored, and still run
// if this video ends that way.
bool AdMob::ShowRewardVideo(Callback onComplete) {
  if (!rewardVideoAds || !rewardVideoAds->isLoaded()) return false;
  OnVideoRewarded = std::move(onComplete);
  rewardVideoAds->show();
  if (!rewardVideoAds->isLoaded()) {
    g_rewardPaid = false;
    AdWatch::disarm(rewardWatch_);
    rewardWatch_ = AdWatch::arm(AdWatch::timeout(), &RewardVideoTimedOut);
  }
  return true;
}

void AdMob::RewardVideoAds_OnAdLoaded() { log("Reward video ads LOADED!"); }

void AdMob::RewardVideoAds_OnAdRewarded(const admob::Reward& reward) {
  if (rewardLate_) return;  // its watch ended this video already, with the cancel callback
  log("Reward user: " + fmt::format("{}", reward.Amount));
  // Set before the callback runs, so the close that follows counts as paid even if the callback
  // throws.
  g_rewardPaid = true;
  if (OnVideoRewarded) OnVideoRewarded();
  // Holds the game still once the reward is paid; the close handler or, after a timeout,
  // resumeWhenClear sets the scale back to 1.
  engine::Time::setTimeScale(0);
}

void AdMob::REWARD_VIDEO_OnAdClosed() {
  if (rewardLate_) {
    rewardLate_ = false;  // the late close of a video its watch ended
    return;
  }
  AdWatch::disarm(rewardWatch_);
  rewardWatch_ = 0;
  // Read before the flag is cleared for the next video. A reward followed by a close gives false
  // and no further callback; a close without a reward gives true and leads to OnVideoSkipped.
  bool skipped = !g_rewardPaid;
  g_rewardPaid = false;
  engine::Time::setTimeScale(1);
  CreateVideoReward();
  // Closed before it paid: the player skipped it.
  if (skipped && OnVideoSkipped) OnVideoSkipped();
}

// Ends a video whose close did not come in time. `rewardLate_` makes the reward handler ignore
// what still arrives and lets the close handler swallow one close. The game resumes now or once
// the screen is clear, the next video is requested, and the cancelled callback runs only if the
// reward was not paid.
void AdMob::RewardVideoTimedOut() {
  rewardWatch_ = 0;
  rewardLate_ = true;
  bool paid = g_rewardPaid;
  g_rewardPaid = false;
  timedOut(adservice::Kind::Rewarded, settings().rewardVideoAndroid, "REWARD VIDEO");
  resumeWhenClear();
  CreateVideoReward();
  if (!paid && OnVideoCancelled) OnVideoCancelled();
}

// ---- data --------------------------------------------------------------------------------------

void AdMob::describe(engine::meta::TypeBuilder<AdMob>& t) {
  // These strings name the fields in the authored configuration, so they must keep the asset's
  // spelling, `showInstertitialOnLoaded` included.
  t.field("bannerTopSize", &AdMob::bannerTopSize)
      .field("bannerBottomSize", &AdMob::bannerBottomSize)
      .field("bannerMidSize", &AdMob::bannerMidSize)
      .field("bannerTopAndroid", &AdMob::bannerTopAndroid)
      .field("bannerMiddleAndroid", &AdMob::bannerMiddleAndroid)
      .field("bannerBottomAndroid", &AdMob::bannerBottomAndroid)
      .field("interstitialAndroid", &AdMob::interstitialAndroid)
      .field("rewardVideoAndroid", &AdMob::rewardVideoAndroid)
      .field("bannerTopIOS", &AdMob::bannerTopIOS)
      .field("bannerMiddleIOS", &AdMob::bannerMiddleIOS)
      .field("bannerBottomIOS", &AdMob::bannerBottomIOS)
      .field("interstitialIOS", &AdMob::interstitialIOS)
      .field("rewardVideoIOS", &AdMob::rewardVideoIOS)
      .field("showBannerTopOnLoaded", &AdMob::showBannerTopOnLoaded)
      .field("showBannerBottomOnLoaded", &AdMob::showBannerBottomOnLoaded)
      .field("showInstertitialOnLoaded", &AdMob::showInstertitialOnLoaded);
}

void AdMob::resetForTests() {
  for (Slot* s : {&bannerTopAd, &bannerBottomAd, &bannerMiddle}) {
    if (*s) (*s)->destroy();
    s->reset();
  }
  if (interstitialAd) interstitialAd->destroy();
  interstitialAd.reset();
  // The handle and the SDK's shared object are reset together, so the next CreateVideoReward finds
  // no handle and subscribes its handlers afresh.
  rewardVideoAds.reset();
  admob::RewardedVideo::resetForTests();
  OnVideoRewarded = nullptr;
  OnVideoSkipped = nullptr;
  OnVideoCancelled = nullptr;
  interstitialWatch_ = rewardWatch_ = 0;
  rewardLate_ = false;
  g_rewardPaid = false;
  ScriptableSingleton<AdMob>::resetForTests();
}
const engine::ProcessReset kResetForTests{&AdMob::resetForTests};

}  // namespace Ovaro
