#pragma once
// The network-neutral ad router: show or hide ads by kind, show a video or a rewarded video, ask
// whether one is available, trying the networks in the authored order until one serves the call.
// Its configuration (assets/Resources/Monetization.json) also switches the ad log lines on.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "Ovaro/Ads/AdType.h"
#include "Ovaro/Core/Singleton.h"

namespace Ovaro {

class Monetization : public ScriptableSingleton<Monetization> {
 public:
  enum class AdNetwork : int32_t { Placement = 0, Admob = 1 };
  using Callback = std::function<void()>;

  /// When true the router and the AdMob adapter write their log lines.
  bool showOvaroLog = false;
  /// Authored only; nothing reads it.
  bool showDummyClient = false;
  /// Trial order of Show, Hide, ShowVideo and isInterstitialAvaiable. A network may appear twice
  /// (tried twice); a value outside the enum is skipped.
  std::vector<AdNetwork> networks{AdNetwork::Placement, AdNetwork::Admob};
  /// Trial order of ShowRewardVideo and isRewardVideoAvaiable.
  std::vector<AdNetwork> rewardedNetWorks{AdNetwork::Placement, AdNetwork::Admob};
  /// Real seconds after which a full-screen ad whose close never came is treated as closed.
  double fullScreenTimeout = 120;

  /// Shows the kinds on the first network that serves them. The placement network is asked only
  /// when INTERSTITIAL is among them (it has no banners of this kind).
  static bool Show(std::span<const AdType> types);
  template <class... A>
  requires AdTypes<A...>
  static bool Show(A... types) {
    const std::array<AdType, sizeof...(A)> list{types...};
    return Show(std::span<const AdType>(list));
  }
  /// Hides the kinds on the first network that can (only AdMob hides).
  static void Hide(std::span<const AdType> types);
  template <class... A>
  requires AdTypes<A...>
  static void Hide(A... types) {
    const std::array<AdType, sizeof...(A)> list{types...};
    Hide(std::span<const AdType>(list));
  }
  /// An interstitial-style video on the first network that serves it.
  static bool ShowVideo();
  /// A rewarded video on the first network of `rewardedNetWorks` that serves it; the network
  /// keeps the callbacks for the video's end.
  static bool ShowRewardVideo(const Callback& onCompleted, const Callback& onSkipped = {},
                              const Callback& onCancelled = {});
  [[nodiscard]] static bool isInterstitialAvaiable();
  [[nodiscard]] static bool isRewardVideoAvaiable();

  /// The configuration in force: the asset, or a freshly made record when it is missing.
  static Monetization& settings();
  /// Whether ad log lines are written.
  [[nodiscard]] static bool logging() { return settings().showOvaroLog; }

  static void describe(engine::meta::TypeBuilder<Monetization>& t);
};

}  // namespace Ovaro

ENGINE_OPEN_ENUM_NAMES(Ovaro::Monetization::AdNetwork, "Placement", "Admob");
