/*
 * Takes AdMob banners, the interstitial and the rewarded video round a cycle of create, load,
 * show, close and create again, with SDK events moving an ad from one step to the next. Static
 * slots hold the current handles, and the handlers work on whatever a slot holds when they run. A
 * failed load of an ad that has a Retry record is asked again through AdWatch. Showing a
 * full-screen ad arms a watch that its close disarms; if no close comes in time, the watch ends
 * the ad in its place. OnAdInitialize() has to run first, since the show methods find only empty
 * slots before it.
 */
#include "Ovaro/Ads/AdMob.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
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

// Both helpers are silent unless Monetization::logging() is on. The start message and start-up
// errors go straight to DebugLog and appear either way.
void log(std::string_view text) {
  if (Monetization::logging()) engine::DebugLog::info(text);
}
void warn(std::string_view text) {
  if (Monetization::logging()) engine::DebugLog::warning(text);
}
admob::AdRequest request() { return admob::AdRequest::Builder().build(); }

// Only reports the timeout: the event is emitted even with logging off, and carries empty text
// when the unit id was not authored. Ending the ad is left to the caller.
void timedOut(adservice::Kind kind, const AdMob::Id& unit, const char* what) {
  adservice::AdService::emit("ad_timeout", {adservice::Network::AdMob, kind, unit.value_or("")});
  warn(fmt::format("{} did not close in time: taken as closed", what));
}

// Whether the reward of the video on screen has been paid; decides which callback its close runs.
bool g_rewardPaid = false;

// Whether a full-screen ad is still on screen: its close is late, but it has not gone.
bool adOnScreen() {
  // Without an ad service the answer is false, so the game is free to resume.
  const adservice::AdService* s = adservice::AdService::find();
  return s && s->fullScreen();
}

// After the bound, the game resumes only once nothing covers it any more (checked each second).
void resumeWhenClear() {
  // Arms itself again instead of waiting in a loop, so frames keep running while the ad is still
  // up.
  if (adOnScreen()) {
    AdWatch::arm(1.0, &resumeWhenClear);
    return;
  }
  engine::Time::setTimeScale(1);
}

// A failed load is asked again after 2 s, then after twice as long each time, never more than 30 s
// apart: a phone that comes back online gets its ads within half a minute, and one that stays
// offline does not spend its battery asking.
constexpr double kRetryFirst = 2;
constexpr double kRetryCap = 30;

// The retry state of one ad: failed loads in a row since the last success, and the ticket of the
// retry in waiting, 0 when there is none. The middle banner has no such record.
struct Retry {
  int failures = 0;
  AdWatch::Ticket ticket = 0;
};
// They live as long as the process because a waiting retry keeps a reference to its record.
Retry g_retryTop, g_retryBottom, g_retryInterstitial, g_retryReward;

void retryLater(Retry& r, std::string_view what, const std::string& error, std::function<void()> again) {
  ++r.failures;
  // Failures 1 to 4 wait 2, 4, 8 and 16 s; the fifth would give 32 and is cut to 30.
  const double delay = std::min(kRetryCap, kRetryFirst * std::pow(2.0, r.failures - 1));
  log(fmt::format("{} failed to load ({}): asked again in {} s", what, error, delay));
  // One ad has at most one retry in waiting: a further failure replaces it instead of adding a
  // second load.
  AdWatch::disarm(r.ticket);
  r.ticket = AdWatch::arm(delay, [&r, again = std::move(again)] {
    // Cleared before the load is asked again. Done afterwards, it would wipe the ticket of a new
    // retry if the load had already failed by then.
    r.ticket = 0;
    again();
  });
}

// Loaded, or asked for afresh: any retry in waiting is dropped.
void retryDone(Retry& r, bool loaded) {
  AdWatch::disarm(r.ticket);
  r.ticket = 0;
  // A mere new request keeps the count, so re-creating an ad does not shorten its delays: after
  // three failures the next one still waits 16 s. Only a successful load starts again from 2 s.
  if (loaded) r.failures = 0;
}

}  // namespace

AdMob& AdMob::settings() {
  // Returned by reference, so when INTERSTITIAL_OnAdLoaded() clears its flag, later calls see it
  // cleared.
  if (AdMob* a = instance().get()) return *a;
  // no reset: the defaults standing in for a missing asset; nothing writes them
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
  // An exception skips the creations after it but does not leave this method. If the interstitial
  // throws, both banners have been requested and the rewarded video has not.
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
  // Reached when the authored number is outside the enum; SMART_BANNER is also the default of the
  // size fields.
  return admob::AdSize::SmartBanner;
}

AdMob::Id AdMob::GetBanner(admob::AdPosition position) {
  // Every position other than Top gives the bottom id. RequestBanners() therefore reads the middle
  // id itself instead of asking here.
  return position == admob::AdPosition::Top ? settings().bannerTopAndroid : settings().bannerBottomAndroid;
}

// Overwrites the slot without destroying the banner in it, so the close handlers destroy the old
// one before they call this. An id that was not authored is passed on as empty text.
void AdMob::CreateBanner(Slot& slot, const Id& uid, admob::AdPosition position, AdSize size) {
  admob::AdRequest req = request();
  slot = admob::BannerView::create(uid.value_or(""), GetAdSize(size), position);
  if (position == admob::AdPosition::Top) {
    slot->OnAdClosed.add(&BANNER_TOP_OnAdClosed);
    slot->OnAdLoaded.add(&BANNER_TOP_OnAdLoaded);
    slot->OnAdFailedToLoad.add(&BANNER_TOP_OnAdFailedToLoad);
    retryDone(g_retryTop, false);
  } else if (position == admob::AdPosition::Center) {
    // The middle banner has handlers of its own: the bottom ones would hide or replace the bottom banner.
    slot->OnAdClosed.add(&BANNER_MIDDLE_OnAdClosed);
    slot->OnAdLoaded.add(&BANNER_MIDDLE_OnAdLoaded);
  } else {
    slot->OnAdClosed.add(&BANNER_BOTTOM_OnAdClosed);
    slot->OnAdLoaded.add(&BANNER_BOTTOM_OnAdLoaded);
    slot->OnAdFailedToLoad.add(&BANNER_BOTTOM_OnAdFailedToLoad);
    retryDone(g_retryBottom, false);
  }
  // The load comes last: its result must find the handlers attached, and a retryDone() after it
  // could drop the retry that a failure of this very load had set up.
  slot->loadAd(req);
  log(String::color("Request BANNER", kRed));
}

void AdMob::RequestBanners() {
  CreateBanner(bannerMiddle, settings().bannerMiddleAndroid, admob::AdPosition::Center, settings().bannerMidSize);
}

// A banner asked for before it had loaded is shown now, and only now reported as shown; one nobody
// asked for stays hidden unless its show-when-loaded flag says otherwise.
void AdMob::BANNER_TOP_OnAdLoaded() {
  if (!bannerTopAd) return;
  retryDone(g_retryTop, true);
  log("BANNER_TOP was loaded");
  // The earlier ShowBanner() call stopped at its isLoaded() test; this second call gets past it
  // and logs the show. A wanted banner is shown whatever the flag says.
  if (bannerTopWanted_)
    ShowBanner(bannerTopAd);
  else if (!settings().showBannerTopOnLoaded)
    bannerTopAd->hide();
}

void AdMob::BANNER_BOTTOM_OnAdLoaded() {
  if (!bannerBottomAd) return;
  retryDone(g_retryBottom, true);
  log("BANNER_BOTTOM was loaded");
  if (bannerBottomWanted_)
    ShowBanner(bannerBottomAd);
  else if (!settings().showBannerBottomOnLoaded)
    bannerBottomAd->hide();
}

void AdMob::BANNER_TOP_OnAdFailedToLoad(const std::string& error) {
  // The slot is looked up when the delay ends, not now, so the load goes to the banner that holds
  // it by then. The same handle is loaded again, with its handlers still attached. An empty slot
  // ends the retries.
  retryLater(g_retryTop, "BANNER_TOP", error, [] {
    if (bannerTopAd) bannerTopAd->loadAd(request());
  });
}

void AdMob::BANNER_BOTTOM_OnAdFailedToLoad(const std::string& error) {
  retryLater(g_retryBottom, "BANNER_BOTTOM", error, [] {
    if (bannerBottomAd) bannerBottomAd->loadAd(request());
  });
}

void AdMob::BANNER_MIDDLE_OnAdLoaded() {
  // Asked for by RequestBanners() and never by a show request, so it stays visible.
  if (bannerMiddle) log("BANNER_MIDDLE was loaded");
}

void AdMob::BANNER_TOP_OnAdClosed() {
  if (bannerTopAd) {
    // The handlers come off before destroy(), so that no event of the old banner can reach them
    // and act on its successor in the slot.
    bannerTopAd->OnAdClosed.remove(&BANNER_TOP_OnAdClosed);
    bannerTopAd->OnAdLoaded.remove(&BANNER_TOP_OnAdLoaded);
    bannerTopAd->OnAdFailedToLoad.remove(&BANNER_TOP_OnAdFailedToLoad);
    bannerTopAd->destroy();
  }
  // The wanted flag is left alone: a banner that was on show when it closed shows itself again
  // once its replacement has loaded.
  CreateBanner(bannerTopAd, GetBanner(admob::AdPosition::Top), admob::AdPosition::Top, settings().bannerTopSize);
}

void AdMob::BANNER_BOTTOM_OnAdClosed() {
  if (bannerBottomAd) {
    bannerBottomAd->OnAdClosed.remove(&BANNER_BOTTOM_OnAdClosed);
    bannerBottomAd->OnAdLoaded.remove(&BANNER_BOTTOM_OnAdLoaded);
    bannerBottomAd->OnAdFailedToLoad.remove(&BANNER_BOTTOM_OnAdFailedToLoad);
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
  // RequestBanners() creates the middle banner and no other, so the top and bottom ones are
  // untouched.
  RequestBanners();
}

bool* AdMob::wanted(const Slot& slot) {
  // The test for an empty handle matters because two empty handles compare equal: an empty slot
  // would otherwise be taken for an empty top slot. The result is null for a banner without a
  // flag, so callers must check it.
  if (slot && slot == bannerTopAd) return &bannerTopWanted_;
  if (slot && slot == bannerBottomAd) return &bannerBottomWanted_;
  return nullptr;
}

// False means either that no banner exists or that one is still loading. Show() tells the two
// apart by looking at the slot itself.
bool AdMob::ShowBanner(Slot& slot) {
  if (!slot) {
    warn("BANNER wasn't loaded!\n Show failed.");
    return false;
  }
  // Only the top and bottom slots are passed in, so whatever is not the top is the bottom.
  const char* which = slot == bannerTopAd ? "TOP" : "BOTTOM";
  if (bool* w = wanted(slot)) *w = true;  // kept through a reload, until a hide
  slot->show();
  if (!slot->isLoaded()) {
    // Not on screen yet: it shows itself when it loads, and is reported as shown then.
    log(fmt::format("BANNER_{0} is shown once it has loaded", which));
    return false;
  }
  log(String::color(fmt::format("SHOW BANNER_{0}", which), "FF0000"));
  return true;
}

bool AdMob::HideBanner(Slot& slot) {
  if (!slot) {
    warn("BANNER wasn't loaded!\n Hide failed.");
    return false;
  }
  // Cleared even while the banner is still loading, so that the earlier request does not make it
  // appear when the load completes.
  if (bool* w = wanted(slot)) *w = false;
  slot->hide();
  log(String::color(fmt::format("HIDE BANNER_{0}", slot == bannerTopAd ? "TOP" : "BOTTOM"), "FF0000"));
  // True means that a banner existed and was told to hide, whether or not it was visible.
  return true;
}

// ---- show and hide -----------------------------------------------------------------------------

bool AdMob::Show(std::span<const AdType> types) {
  bool isAnyResult = false;
  // Once anything is shown, or a banner kind that exists is taken (shown now or once it has
  // loaded), later banner kinds are not shown.
  bool bannerTaken = false;
  // For BANNER_TOP, BANNER_BOTTOM with the top still loading, the top takes the turn, the bottom
  // is skipped and the result is false. If the top slot is empty, bannerTaken stays false and the
  // bottom gets its chance.
  auto banner = [&](Slot& slot) {
    if (bannerTaken || isAnyResult) return;
    bannerTaken = slot != nullptr;
    if (ShowBanner(slot)) isAnyResult = true;
  };
  for (AdType type : types) {
    switch (type) {
      case AdType::BANNER_TOP:
        banner(bannerTopAd);
        break;
      case AdType::BANNER_BOTTOM:
        banner(bannerBottomAd);
        break;
      case AdType::INTERSTITIAL:
        // A banner taken earlier in the list does not hold the interstitial back, but a loaded
        // interstitial stops the banners listed after it. The order of the list therefore matters.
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
  bool isAnyResult = false;
  for (AdType type : types) {
    switch (type) {
      case AdType::BANNER_TOP:
        // With both banners present, a request for top then bottom hides just the top one; the
        // bottom is reached only when the top slot is empty.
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
  // After a close the slot is already empty; a handle is found here only if initialisation runs
  // again.
  if (interstitialAd) interstitialAd->destroy();
  admob::AdRequest req = request();
  interstitialAd = admob::InterstitialAd::create(settings().interstitialAndroid.value_or(""));
  interstitialAd->OnAdClosed.add(&INTERSTITIAL_OnAdClosed);
  interstitialAd->OnAdLoaded.add(&INTERSTITIAL_OnAdLoaded);
  interstitialAd->OnAdFailedToLoad.add(&INTERSTITIAL_OnAdFailedToLoad);
  retryDone(g_retryInterstitial, false);
  interstitialAd->loadAd(req);
  log(String::color("Request INTERSTITIAL!", kRed));
}

// Callers check isLoaded() first. An ad that had not loaded would look the same below as one that
// has just gone on screen, and a watch would be armed for it.
void AdMob::ShowInterstitialAd() {
  if (!interstitialAd) return;
  interstitialAd->show();
  if (interstitialAd->isLoaded()) return;  // not put on screen: another full-screen ad is up
  // A watch left over from an earlier show would cut this one short.
  AdWatch::disarm(interstitialWatch_);
  interstitialWatch_ = AdWatch::arm(AdWatch::timeout(), &InterstitialTimedOut);
}

void AdMob::INTERSTITIAL_OnAdLoaded() {
  if (!interstitialAd || !interstitialAd->isLoaded()) return;
  retryDone(g_retryInterstitial, true);
  if (AdMob& a = settings(); a.showInstertitialOnLoaded) {
    ShowInterstitialAd();
    a.showInstertitialOnLoaded = false;  // only the first loaded interstitial shows itself
  }
  log("INTERTSTITIAL was loaded");
}

void AdMob::INTERSTITIAL_OnAdFailedToLoad(const std::string& error) {
  retryLater(g_retryInterstitial, "INTERSTITIAL", error, [] {
    if (interstitialAd) interstitialAd->loadAd(request());
  });
}

void AdMob::INTERSTITIAL_OnAdClosed() {
  // The watch goes first: left armed, it would later fire against the interstitial created below.
  AdWatch::disarm(interstitialWatch_);
  interstitialWatch_ = 0;
  if (interstitialAd) {
    interstitialAd->OnAdClosed.remove(&INTERSTITIAL_OnAdClosed);
    interstitialAd->OnAdLoaded.remove(&INTERSTITIAL_OnAdLoaded);
    interstitialAd->OnAdFailedToLoad.remove(&INTERSTITIAL_OnAdFailedToLoad);
    interstitialAd->destroy();
    interstitialAd.reset();  // released once: CreateInterstitial finds nothing left to destroy
  }
  CreateInterstitial();
}

void AdMob::InterstitialTimedOut() {
  // AdWatch removes a watch before running it, so the ticket is only forgotten here. The ordinary
  // close path then does the rest, including the request for the next interstitial.
  interstitialWatch_ = 0;
  timedOut(adservice::Kind::Interstitial, settings().interstitialAndroid, "INTERSTITIAL");
  // Its late close, if any, goes to the destroyed handle and is dropped by the SDK.
  INTERSTITIAL_OnAdClosed();
}

// ---- rewarded video ----------------------------------------------------------------------------

void AdMob::CreateVideoReward() {
  // The SDK's video is one shared object that outlives each showing, so its handlers are added
  // only the first time. Added on every reload, they would pay one reward several times.
  bool wasSet = rewardVideoAds != nullptr;
  admob::AdRequest req = request();
  rewardVideoAds = admob::RewardedVideo::instance();
  if (wasSet) {
    log("No need subscribe new event for Reward Video Ads");
  } else {
    rewardVideoAds->OnAdClosed.add(&REWARD_VIDEO_OnAdClosed);
    rewardVideoAds->OnAdRewarded.add(&RewardVideoAds_OnAdRewarded);
    rewardVideoAds->OnAdLoaded.add(&RewardVideoAds_OnAdLoaded);
    rewardVideoAds->OnAdFailedToLoad.add(&RewardVideoAds_OnAdFailedToLoad);
  }
  retryDone(g_retryReward, false);
  rewardVideoAds->loadAd(req, settings().rewardVideoAndroid.value_or(""));
  log(String::color("Request VIDEO REWARD!", kRed));
}

bool AdMob::ShowRewardVideo(Callback onComplete, Callback onSkipped, Callback onCancelled) {
  if (!rewardVideoAds || !rewardVideoAds->isLoaded()) return false;
  // Stored only once the video is known to be loaded, so a refused call leaves the earlier
  // callbacks in place. They stay stored after the video ends, until they are replaced.
  OnVideoRewarded = std::move(onComplete);
  OnVideoSkipped = std::move(onSkipped);
  OnVideoCancelled = std::move(onCancelled);
  rewardVideoAds->show();
  if (!rewardVideoAds->isLoaded()) {
    // Each video starts as unpaid. Clearing the flag after show() cannot wipe this video's own
    // reward, because SDK events arrive later through the world's queue.
    g_rewardPaid = false;
    AdWatch::disarm(rewardWatch_);
    rewardWatch_ = AdWatch::arm(AdWatch::timeout(), &RewardVideoTimedOut);
  }
  return true;
}

// OnVideoSkipped and OnVideoCancelled are left as they are, so a skip or timeout of this video
// runs whatever was stored in them before.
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

void AdMob::RewardVideoAds_OnAdLoaded() {
  retryDone(g_retryReward, true);
  log("Reward video ads LOADED!");
}

void AdMob::RewardVideoAds_OnAdFailedToLoad(const std::string& error) {
  retryLater(g_retryReward, "REWARD VIDEO", error, [] {
    // The shared video takes its unit id with each load, so the id is read from the settings
    // again.
    if (rewardVideoAds) rewardVideoAds->loadAd(request(), settings().rewardVideoAndroid.value_or(""));
  });
}

void AdMob::RewardVideoAds_OnAdRewarded(const admob::Reward& reward) {
  if (rewardLate_) return;  // its watch ended this video already, with the cancel callback
  log("Reward user: " + fmt::format("{}", reward.Amount));
  // Set before the callback runs; the close and the timeout both read it to tell a watched video
  // from one that did not pay.
  g_rewardPaid = true;
  if (OnVideoRewarded) OnVideoRewarded();
  // The game stands still from the reward until the video closes. Coming after the callback, the
  // pause holds whatever time scale the callback has set.
  engine::Time::setTimeScale(0);
}

void AdMob::REWARD_VIDEO_OnAdClosed() {
  if (rewardLate_) {
    rewardLate_ = false;  // the late close of a video its watch ended
    return;
  }
  AdWatch::disarm(rewardWatch_);
  rewardWatch_ = 0;
  // Kept in a local because the flag is cleared for the next video before the skip callback is
  // chosen.
  bool skipped = !g_rewardPaid;
  g_rewardPaid = false;
  engine::Time::setTimeScale(1);
  // The next video is requested before the skip callback, so that code in the callback finds the
  // request already made.
  CreateVideoReward();
  // Closed before it paid: the player skipped it.
  if (skipped && OnVideoSkipped) OnVideoSkipped();
}

void AdMob::RewardVideoTimedOut() {
  rewardWatch_ = 0;
  // Unlike the interstitial, the shared video cannot be swapped for a new handle, so its late
  // events still reach the handlers. This flag makes them ignore a reward or close that comes
  // after the timeout.
  rewardLate_ = true;
  bool paid = g_rewardPaid;
  g_rewardPaid = false;
  timedOut(adservice::Kind::Rewarded, settings().rewardVideoAndroid, "REWARD VIDEO");
  // Needed when the reward had paused the game: the late close returns before its own
  // setTimeScale(1), so time would stay at 0.
  resumeWhenClear();
  CreateVideoReward();
  // A video that paid has already run OnVideoRewarded; without this test the player would get the
  // reward and the cancellation for the same video.
  if (!paid && OnVideoCancelled) OnVideoCancelled();
}

// ---- data --------------------------------------------------------------------------------------

void AdMob::describe(engine::meta::TypeBuilder<AdMob>& t) {
  // The quoted names tie configuration values to members, so a member may be renamed only if its
  // string stays the same. The iOS ids are listed too, although the requests here read the Android
  // ones.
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
  rewardVideoAds.reset();
  // Goes together with emptying rewardVideoAds: the next CreateVideoReward() then subscribes
  // again, which must not happen on an object that still has the old handlers.
  admob::RewardedVideo::resetForTests();
  OnVideoRewarded = nullptr;
  OnVideoSkipped = nullptr;
  OnVideoCancelled = nullptr;
  // The tickets are only forgotten here; AdWatch::resetForTests() clears the watches themselves.
  interstitialWatch_ = rewardWatch_ = 0;
  rewardLate_ = false;
  bannerTopWanted_ = bannerBottomWanted_ = false;
  for (Retry* r : {&g_retryTop, &g_retryBottom, &g_retryInterstitial, &g_retryReward}) *r = Retry{};
  g_rewardPaid = false;
  ScriptableSingleton<AdMob>::resetForTests();
}
const engine::ProcessReset kResetForTests{&AdMob::resetForTests};

}  // namespace Ovaro
