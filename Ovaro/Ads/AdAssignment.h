#pragma once
// The game's ads: a full-screen ad at natural breaks, at most one every `adsFreq` seconds of real
// time and none in the first `adsFreq` seconds after start-up, chosen from a fixed preference
// over both networks; and the banner on the network the configuration names.
#include <functional>

class AdAssignment {
 public:
  AdAssignment() = delete;

  /// The ads-on switch (the game copies the "Is_Show_Ads" preference here). Off: ShowAds() shows nothing.
  static inline bool isAds = true;
  /// Minimum real seconds between two paced full-screen ads.
  static inline float adsFreq = 30.0f;

  /// A paced full-screen ad if ads are on and the interval has passed; callers go on at once.
  static void ShowAds();
  /// The bottom banner: the placement network's when the AdMob bottom banner id is empty text,
  /// AdMob's otherwise.
  static void ShowBanner();
  /// The height in screen pixels of the band at the bottom of the screen that the game keeps for
  /// its banner: the banner ShowBanner() shows, as its network sizes it, from the moment that
  /// network holds it (loaded, shown or not), so that the picture does not jump when it appears.
  /// 0 when there is no such banner.
  [[nodiscard]] static float BannerBandPixels();
  [[nodiscard]] static bool IsRewardAdsAvaiable();
  /// A rewarded video now, whatever the switch and the interval: `success` when it was watched,
  /// `failed` when it was skipped, failed, or its result never came.
  static void ForceShowAds(const std::function<void()>& success, const std::function<void()>& failed);

  /// Real time since start-up at which the last full-screen ad was started.
  [[nodiscard]] static float lastAdsTimeForTests() { return lastAdsTime; }
  /// Ads on, 30 s, no ad yet (tests start from a fresh process state).
  static void resetForTests() {
    isAds = true;
    adsFreq = 30.0f;
    lastAdsTime = 0.0f;
  }

 private:
  static void TryShowAds();
  static inline float lastAdsTime = 0.0f;
};
