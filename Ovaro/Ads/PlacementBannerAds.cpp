/*
 * Initialises the placement SDK at scene start and runs a polling routine that shows the banner.
 * The scene start and RequestBanner run it on the registered instance, ShowBannerPlacement on the
 * component it is called on.
 */
#include "Ovaro/Ads/PlacementBannerAds.h"

#include "Ovaro/Core/Delegate.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"

void PlacementBannerAds::onStart() {
  // Comes before the noBanner test, so the SDK is started even in scenes without a banner; the
  // video placements use the same SDK.
  placement::Ads::initialize(gameIDAndroid, testMode);
  if (noBanner) return;
  // On the registered (persistent) copy: a later copy removes itself at the end of this frame.
  if (PlacementBannerAds* registered = instance.get())
    Ovaro::Corountine::Invoke(registered->ShowBannerWhenReady(), *registered);
}

void PlacementBannerAds::RequestBanner() {
  if (PlacementBannerAds* registered = instance.get())
    Ovaro::Corountine::Invoke(registered->ShowBannerWhenReady(), *registered);
}

void PlacementBannerAds::ShowBannerPlacement() { Ovaro::Corountine::Invoke(ShowBannerWhenReady(), *this); }

// Polls with no limit on tries and ends after showing the banner once. Each request starts its own
// routine. The position is set before the banner is shown.
engine::Routine PlacementBannerAds::ShowBannerWhenReady() {
  for (;;) {
    if (placement::Ads::isReady(bannerPlacement)) {
      engine::DebugLog::info("Show banner");
      placement::Ads::setBannerPosition(bannerPosition);
      placement::Ads::showBanner(bannerPlacement);
      co_return;
    }
    co_await engine::wait::realSeconds(0.5);
  }
}

void PlacementBannerAds::describe(engine::meta::TypeBuilder<PlacementBannerAds>& t) {
  t.field("bannerPlacement", &PlacementBannerAds::bannerPlacement)
      .field("testMode", &PlacementBannerAds::testMode)
      .field("gameIDAndroid", &PlacementBannerAds::gameIDAndroid)
      .field("gameIDiOS", &PlacementBannerAds::gameIDiOS)
      .field("noBanner", &PlacementBannerAds::noBanner)
      .field("bannerPosition", &PlacementBannerAds::bannerPosition)
      .method("ShowBannerPlacement", &PlacementBannerAds::ShowBannerPlacement);
}
