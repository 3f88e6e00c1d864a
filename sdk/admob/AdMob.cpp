/*
 * Turns AdMob-style calls into requests on the simulated ad service and its answers back into
 * events. An ad object keeps its unit id, the ticket of its running load and its flags, while the
 * AdService holds the pending loads, the placed banners and the full-screen ad. A load goes out
 * through requestFill; its callback arrives in a later frame, sets loaded_ and raises the event,
 * and an interstitial or video is then handed to present. Callbacks hold weak pointers, so a
 * waiting load does not keep its ad alive.
 */
#include "sdk/admob/AdMob.h"

#include <stdexcept>

#include "engine/core/ProcessState.h"

namespace admob {
namespace {

using adservice::AdService;
using adservice::Kind;
using adservice::Network;

// An empty id passes, since the loop has nothing to look at; the service then accepts the request
// but does not fill it. The cast matters where char is signed: without it a UTF-8 byte such as
// 0xC3 would be negative and count as a control character.
void checkUnitId(const std::string& unitId) {
  for (char c : unitId)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
      throw std::invalid_argument("malformed ad unit id '" + unitId + "': it holds a space or control character");
}

adservice::Position toScreen(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return adservice::Position::TopCenter;
    case AdPosition::Bottom:
      return adservice::Position::BottomCenter;
    case AdPosition::TopLeft:
      return adservice::Position::TopLeft;
    case AdPosition::TopRight:
      return adservice::Position::TopRight;
    case AdPosition::BottomLeft:
      return adservice::Position::BottomLeft;
    case AdPosition::BottomRight:
      return adservice::Position::BottomRight;
    case AdPosition::Center:
      return adservice::Position::Center;
  }
  // Reached only by a value outside the enum, since the switch returns for each named one.
  return adservice::Position::TopCenter;
}

std::shared_ptr<RewardedVideo>& sharedVideo() {
  // Built on first use, so it does not depend on the order in which static objects are
  // initialised.
  static std::shared_ptr<RewardedVideo> video;
  return video;
}

}  // namespace

// ---- banner view -------------------------------------------------------------------------------

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::create(const std::string& unitId, AdSize size, AdPosition position) {
  checkUnitId(unitId);
  // The constructor is private, so make_shared could not call it. The weak pointer for the
  // callback also needs this owner to exist first.
  std::shared_ptr<BannerView> b(new BannerView(unitId, size, position));
  std::weak_ptr<BannerView> weak = b;
  // The service keeps the close callback as long as the banner is placed. A shared pointer in it
  // would hold the view alive, and the destructor that removes the banner would not run.
  b->banner_ = AdService::get().addBanner({Network::AdMob, Kind::Banner, unitId}, toScreen(position),
                                          {size.width, size.height, size.smart}, false, [weak] {
                                            if (auto self = weak.lock(); self && !self->destroyed_)
                                              self->OnAdClosed.raise();
                                          });
  return b;
}

BannerView::~BannerView() {
  // destroy() has already cancelled the load and removed the banner.
  if (destroyed_) return;
  // A view may outlive the world, so this looks the service up with find(), which gives null when
  // there is no world, instead of get().
  if (AdService* s = service()) {
    s->cancel(load_);
    s->removeBanner(banner_);
  }
}

AdService* BannerView::service() const { return AdService::find(); }

// Unlike the interstitial, a banner keeps loaded_ during a reload, so one already on screen stays
// there while the new request runs.
void BannerView::loadAd(const AdRequest&) {
  if (destroyed_) return;
  AdService& s = AdService::get();
  s.cancel(load_);
  std::weak_ptr<BannerView> weak = weak_from_this();
  load_ = s.requestFill(
      {Network::AdMob, Kind::Banner, unitId_},
      [weak] {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        self->loaded_ = true;
        self->load_ = 0;
        // The service must know of the load before the handlers run, so that a show() or hide()
        // called in one is judged against a loaded banner. The service is looked up again
        // afterwards because a handler may have destroyed the view.
        if (AdService* svc = self->service()) svc->setBannerLoaded(self->banner_);
        self->OnAdLoaded.raise();
        // After the handlers: a banner they hide at once never counts as shown.
        if (AdService* svc = self->service(); svc && !self->destroyed_) svc->reportBanner(self->banner_);
      },
      [weak](const std::string& error) {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        self->load_ = 0;
        self->OnAdFailedToLoad.raise(error);
      });
}

void BannerView::show() {
  if (destroyed_) return;
  // Works before the load too: the service stores the wish, and the banner appears once it is both
  // loaded and visible.
  if (AdService* s = service()) s->setBannerVisible(banner_, true);
}

void BannerView::hide() {
  if (destroyed_) return;
  if (AdService* s = service()) s->setBannerVisible(banner_, false);
}

void BannerView::destroy() {
  if (destroyed_) return;
  if (AdService* s = service()) {
    s->cancel(load_);
    s->removeBanner(banner_);
  }
  // From here on, late callbacks and further calls return early. This covers a callback that had
  // already left the service's pending list when cancel ran.
  destroyed_ = true;
  loaded_ = false;
  OnAdLoaded.clear();
  OnAdFailedToLoad.clear();
  OnAdClosed.clear();
}

std::string BannerView::toString() const { return "admob.BannerView(" + unitId_ + ")"; }

// ---- interstitial ------------------------------------------------------------------------------

std::shared_ptr<InterstitialAd> InterstitialAd::create(const std::string& unitId) {
  checkUnitId(unitId);
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(unitId));
}

void InterstitialAd::loadAd(const AdRequest&) {
  if (destroyed_) return;
  AdService& s = AdService::get();
  s.cancel(load_);
  // A new request gives up the ad in hand: isLoaded() stays false until the new fill arrives, and
  // show() does nothing meanwhile.
  loaded_ = false;
  std::weak_ptr<InterstitialAd> weak = weak_from_this();
  load_ = s.requestFill(
      {Network::AdMob, Kind::Interstitial, unitId_},
      [weak] {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        self->loaded_ = true;
        self->load_ = 0;
        self->OnAdLoaded.raise();
      },
      [weak](const std::string& error) {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        self->load_ = 0;
        self->OnAdFailedToLoad.raise(error);
      });
}

void InterstitialAd::show() {
  if (!isLoaded()) return;
  std::weak_ptr<InterstitialAd> weak = weak_from_this();
  adservice::AdService::Presentation p;
  p.unit = {Network::AdMob, Kind::Interstitial, unitId_};
  p.onClosed = [weak](bool) {
    if (auto self = weak.lock(); self && !self->destroyed_) self->OnAdClosed.raise();
  };
  // Only an accepted ad is spent. When another full-screen ad is up, present returns false and
  // this one stays loaded for a later show().
  if (AdService::get().present(std::move(p))) loaded_ = false;
}

void InterstitialAd::destroy() {
  if (destroyed_) return;
  if (AdService* s = AdService::find()) s->cancel(load_);
  destroyed_ = true;
  loaded_ = false;
  OnAdLoaded.clear();
  OnAdFailedToLoad.clear();
  OnAdClosed.clear();
}

std::string InterstitialAd::toString() const { return "admob.InterstitialAd(" + unitId_ + ")"; }

// ---- rewarded video ----------------------------------------------------------------------------

std::shared_ptr<RewardedVideo> RewardedVideo::instance() {
  auto& v = sharedVideo();
  // Created again on the first call after resetForTests. Callbacks still waiting for the old
  // instance find their weak pointer expired once nobody else holds it.
  if (!v) v.reset(new RewardedVideo());
  return v;
}

void RewardedVideo::resetForTests() { sharedVideo().reset(); }
const engine::ProcessReset kResetForTests{&RewardedVideo::resetForTests};

void RewardedVideo::loadAd(const AdRequest&, const std::string& unitId) {
  // Checked before anything changes, so a malformed id throws and leaves the running load and the
  // loaded video as they were.
  checkUnitId(unitId);
  AdService& s = AdService::get();
  s.cancel(load_);
  // show() presents under this id, so it changes together with clearing loaded_; a video loaded
  // for the old unit cannot be shown under the new one.
  unitId_ = unitId;
  loaded_ = false;
  std::weak_ptr<RewardedVideo> weak = weak_from_this();
  load_ = s.requestFill(
      {Network::AdMob, Kind::Rewarded, unitId_},
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->loaded_ = true;
        self->load_ = 0;
        self->OnAdLoaded.raise();
      },
      [weak](const std::string& error) {
        auto self = weak.lock();
        if (!self) return;
        self->load_ = 0;
        self->OnAdFailedToLoad.raise(error);
      });
}

void RewardedVideo::show() {
  if (!loaded_) return;
  std::weak_ptr<RewardedVideo> weak = weak_from_this();
  adservice::AdService::Presentation p;
  p.unit = {Network::AdMob, Kind::Rewarded, unitId_};
  p.video = true;
  p.rewarded = true;
  p.onReward = [weak](const adservice::Reward& r) {
    if (auto self = weak.lock()) self->OnAdRewarded.raise(Reward{r.type, r.amount});
  };
  p.onClosed = [weak](bool) {
    if (auto self = weak.lock()) self->OnAdClosed.raise();
  };
  if (AdService::get().present(std::move(p))) loaded_ = false;
}

}  // namespace admob
