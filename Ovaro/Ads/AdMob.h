#pragma once
// The AdMob adapter: top, bottom and middle banners, one interstitial and the SDK's shared
// rewarded video. Initialising it requests the top and bottom banners, the interstitial and the
// rewarded video at once; each is requested again after it closes. Its configuration
// (assets/Resources/AdMob.json) holds the ad unit ids, banner sizes and show-when-loaded flags; the
// handles and the current rewarded video's callbacks are static. The SDK's events reach the
// handlers on the main thread (the SDK hands them over through the world's queue).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "Ovaro/Ads/AdType.h"
#include "Ovaro/Ads/AdWatch.h"
#include "Ovaro/Ads/AdsInitiator.h"
#include "Ovaro/Core/Singleton.h"
#include "sdk/admob/AdMob.h"

namespace Ovaro {

class AdMob : public ScriptableSingleton<AdMob> {
 public:
  using Callback = std::function<void()>;
  using Id = std::optional<std::string>;  // an ad unit id; none when not authored

  /// The length of a complete ad unit id.
  static constexpr int adUnitIdLength = 38;

  AdSize bannerTopSize = AdSize::SMART_BANNER;
  AdSize bannerBottomSize = AdSize::SMART_BANNER;
  AdSize bannerMidSize = AdSize::SMART_BANNER;
  Id bannerTopAndroid;
  Id bannerMiddleAndroid;
  Id bannerBottomAndroid;
  Id interstitialAndroid;
  Id rewardVideoAndroid;
  Id bannerTopIOS;
  Id bannerMiddleIOS;
  Id bannerBottomIOS;
  Id interstitialIOS;
  Id rewardVideoIOS;
  bool showBannerTopOnLoaded = false;
  bool showBannerBottomOnLoaded = false;
  /// Show the first interstitial as soon as it has loaded; cleared in memory once used.
  bool showInstertitialOnLoaded = false;

  static inline Callback OnVideoRewarded;
  static inline Callback OnVideoSkipped;
  static inline Callback OnVideoCancelled;
  static inline std::shared_ptr<admob::BannerView> bannerTopAd;
  static inline std::shared_ptr<admob::BannerView> bannerBottomAd;
  static inline std::shared_ptr<admob::BannerView> bannerMiddle;
  static inline std::shared_ptr<admob::InterstitialAd> interstitialAd;
  static inline std::shared_ptr<admob::RewardedVideo> rewardVideoAds;

  static constexpr bool isAndroid() { return true; }
  /// The ids every request reads (this build reads the Android ids).
  [[nodiscard]] const Id& bannerTop() const { return bannerTopAndroid; }
  [[nodiscard]] const Id& bannerCenter() const { return bannerMiddleAndroid; }
  [[nodiscard]] const Id& bannerBottom() const { return bannerBottomAndroid; }
  [[nodiscard]] const Id& interstitial() const { return interstitialAndroid; }
  [[nodiscard]] const Id& rewardVideo() const { return rewardVideoAndroid; }

  /// Shows the requested banners (the first banner kind that exists stops later banner kinds; one
  /// still loading shows itself when it loads) and the interstitial when it is loaded. True when
  /// anything is on screen because of it.
  static bool Show(std::span<const AdType> types);
  template <class... A>
  requires AdTypes<A...>
  static bool Show(A... types) {
    const std::array<AdType, sizeof...(A)> list{types...};
    return Show(std::span<const AdType>(list));
  }
  /// Hides the requested banners (the first banner kind hidden stops later ones). The
  /// interstitial cannot be hidden.
  static bool Hide(std::span<const AdType> types);
  template <class... A>
  requires AdTypes<A...>
  static bool Hide(A... types) {
    const std::array<AdType, sizeof...(A)> list{types...};
    return Hide(std::span<const AdType>(list));
  }
  /// Plays the rewarded video when it is loaded, keeping the callbacks for its events; false
  /// (and the stored callbacks unchanged) otherwise.
  static bool ShowRewardVideo(Callback onComplete, Callback onSkipped, Callback onCancelled);
  /// The same, storing only the completion callback.
  static bool ShowRewardVideo(Callback onComplete);
  /// Creates and requests the middle banner.
  static void RequestBanners();

  /// Shows the loaded interstitial and watches for its close. Every show of the interstitial goes
  /// through here, the ad pacing's too.
  static void ShowInterstitialAd();

  /// The configuration in force: the asset, or a freshly made record when it is missing.
  static AdMob& settings();

  void OnInitialized() override;

  static void describe(engine::meta::TypeBuilder<AdMob>& t);
  /// Empty handles and callbacks, not initialised (tests start from a fresh process state).
  static void resetForTests();

 private:
  using Slot = std::shared_ptr<admob::BannerView>;

  static void OnAdInitialize();
  static void CreateBanner(Slot& slot, const Id& uid, admob::AdPosition position, AdSize size);
  static void CreateInterstitial();
  static void CreateVideoReward();
  /// True when the banner is on screen now; one still loading is shown when it loads (false now).
  static bool ShowBanner(Slot& slot);
  static bool* wanted(const Slot& slot);
  static bool HideBanner(Slot& slot);
  static admob::AdSize GetAdSize(AdSize size);
  static Id GetBanner(admob::AdPosition position);
  static void Create(std::span<const AdType> types);
  static bool Validate(const Id& adUnitId);

  static void BANNER_TOP_OnAdLoaded();
  static void BANNER_TOP_OnAdClosed();
  static void BANNER_BOTTOM_OnAdLoaded();
  static void BANNER_BOTTOM_OnAdClosed();
  // A failed load is asked again later, each time a little later (capped), until it loads.
  static void BANNER_TOP_OnAdFailedToLoad(const std::string& error);
  static void BANNER_BOTTOM_OnAdFailedToLoad(const std::string& error);
  static void INTERSTITIAL_OnAdFailedToLoad(const std::string& error);
  static void RewardVideoAds_OnAdFailedToLoad(const std::string& error);
  static void BANNER_MIDDLE_OnAdLoaded();
  static void BANNER_MIDDLE_OnAdClosed();
  static void INTERSTITIAL_OnAdLoaded();
  static void INTERSTITIAL_OnAdClosed();
  static void RewardVideoAds_OnAdLoaded();
  static void RewardVideoAds_OnAdRewarded(const admob::Reward& reward);
  static void REWARD_VIDEO_OnAdClosed();

  static void InterstitialTimedOut();
  static void RewardVideoTimedOut();

  static inline AdWatch::Ticket interstitialWatch_ = 0;
  static inline AdWatch::Ticket rewardWatch_ = 0;
  // The rewarded video was taken as closed by its watch: its late events must not pause the game.
  static inline bool rewardLate_ = false;
  // The game asked for the slot's banner and has not hidden it since: kept through its reloads.
  static inline bool bannerTopWanted_ = false;
  static inline bool bannerBottomWanted_ = false;
};

class AdMobInitiator : public AdsInitiator<AdMobInitiator> {
 public:
  void Init() override;
};

}  // namespace Ovaro
