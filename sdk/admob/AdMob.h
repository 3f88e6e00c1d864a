#pragma once
// The AdMob-style ad SDK, simulated over the pretend ad network (sdk/adservice): default ad
// requests, banner views, interstitials and the one shared rewarded video, addressed by ad unit
// ids. Every call is made on the main thread; events reach their handlers on the main thread at
// the start of a later frame, handed over by the network's own thread. Ads are held by shared
// pointers; a destroyed ad raises nothing more.
#include <memory>
#include <string>

#include "sdk/admob/Event.h"
#include "sdk/adservice/AdService.h"

namespace admob {

/// An ad request. The simulation has no targeting: every request is the default one.
class AdRequest {
 public:
  class Builder {
   public:
    [[nodiscard]] AdRequest build() const { return AdRequest(); }
  };
};

/// A banner size; the smart banner spans the screen's width at the standard height.
struct AdSize {
  int width = 320;
  int height = 50;
  bool smart = false;
  constexpr bool operator==(const AdSize&) const = default;

  static const AdSize Banner;           // 320x50
  static const AdSize SmartBanner;      // full width
  static const AdSize IABBanner;        // 468x60
  static const AdSize Leaderboard;      // 728x90
  static const AdSize MediumRectangle;  // 300x250
};
inline constexpr AdSize AdSize::Banner{320, 50, false};
inline constexpr AdSize AdSize::SmartBanner{0, 50, true};
inline constexpr AdSize AdSize::IABBanner{468, 60, false};
inline constexpr AdSize AdSize::Leaderboard{728, 90, false};
inline constexpr AdSize AdSize::MediumRectangle{300, 250, false};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// What a watched rewarded video pays.
struct Reward {
  std::string Type;
  double Amount = 0;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  /// A banner view of `unitId` at `position`. It is visible from the start and appears once it
  /// has loaded. Throws std::invalid_argument for an ad unit id with a space or control
  /// character, which the network could never serve.
  static std::shared_ptr<BannerView> create(const std::string& unitId, AdSize size, AdPosition position);
  ~BannerView();

  Event<> OnAdLoaded;
  Event<const std::string&> OnAdFailedToLoad;  // the error; the banner stays unloaded until loaded again
  Event<> OnAdClosed;                          // the player came back from the banner's page

  void loadAd(const AdRequest& request);
  void show();
  void hide();
  void destroy();

  [[nodiscard]] const std::string& unitId() const { return unitId_; }
  [[nodiscard]] AdSize size() const { return size_; }
  [[nodiscard]] AdPosition position() const { return position_; }
  [[nodiscard]] bool isLoaded() const { return loaded_; }
  [[nodiscard]] bool isDestroyed() const { return destroyed_; }
  [[nodiscard]] std::string toString() const;

 private:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  adservice::AdService* service() const;

  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  adservice::AdService::Ticket banner_ = 0;
  adservice::AdService::Ticket load_ = 0;
  bool loaded_ = false;
  bool destroyed_ = false;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  /// Throws std::invalid_argument like BannerView::create.
  static std::shared_ptr<InterstitialAd> create(const std::string& unitId);

  Event<> OnAdLoaded;
  Event<const std::string&> OnAdFailedToLoad;  // the error; load again to retry
  Event<> OnAdClosed;

  void loadAd(const AdRequest& request);
  [[nodiscard]] bool isLoaded() const { return loaded_ && !destroyed_; }
  /// Shows the loaded ad full screen; does nothing when it is not loaded or another full-screen
  /// ad is up. A shown interstitial is spent: load another one for the next show.
  void show();
  void destroy();

  [[nodiscard]] const std::string& unitId() const { return unitId_; }
  [[nodiscard]] bool isDestroyed() const { return destroyed_; }
  [[nodiscard]] std::string toString() const;

 private:
  explicit InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}

  std::string unitId_;
  adservice::AdService::Ticket load_ = 0;
  bool loaded_ = false;
  bool destroyed_ = false;
};

/// The SDK's one rewarded video, shared by the whole process.
class RewardedVideo : public std::enable_shared_from_this<RewardedVideo> {
 public:
  static std::shared_ptr<RewardedVideo> instance();

  Event<> OnAdLoaded;
  Event<const std::string&> OnAdFailedToLoad;  // the error; load again to retry
  Event<const Reward&> OnAdRewarded;           // the video ran to its end; raised before the close
  Event<> OnAdClosed;

  /// Asks for a video of `unitId`; a load still running is replaced.
  void loadAd(const AdRequest& request, const std::string& unitId);
  [[nodiscard]] bool isLoaded() const { return loaded_; }
  /// Plays the loaded video; does nothing when none is loaded or another full-screen ad is up.
  void show();

  [[nodiscard]] std::string toString() const { return "admob.RewardedVideo"; }

  /// Drops the shared instance with its handlers (tests start from a fresh process state).
  static void resetForTests();

 private:
  RewardedVideo() = default;

  std::string unitId_;
  adservice::AdService::Ticket load_ = 0;
  bool loaded_ = false;
};

}  // namespace admob
