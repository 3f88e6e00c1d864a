/*
 * Ties the ad classes to the string names by which the type registry knows them.
 */
#include "Ovaro/Ads/Register.h"

#include "Ovaro/Ads/AdMob.h"
#include "Ovaro/Ads/AdWatch.h"
#include "Ovaro/Ads/Monetization.h"
#include "Ovaro/Ads/PlacementAds.h"
#include "Ovaro/Ads/PlacementBannerAds.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace ovaro_ads {
void registerTypes() {
  using engine::meta::registerType;
  // Each name must stay in step with authored data that uses it. PlacementBannerAds has no prefix
  // because its class sits outside the Ovaro namespace.
  registerType<Ovaro::AdMob>("Ovaro.AdMob");
  registerType<Ovaro::AdMobInitiator>("Ovaro.AdMobInitiator");
  registerType<Ovaro::Monetization>("Ovaro.Monetization");
  registerType<Ovaro::PlacementAds>("Ovaro.PlacementAds");
  registerType<Ovaro::PlacementAdsInitiator>("Ovaro.PlacementAdsInitiator");
  registerType<PlacementBannerAds>("PlacementBannerAds");
}
}  // namespace ovaro_ads
