#pragma once
// The placement-id video ad SDK, simulated over the pretend ad network (sdk/adservice): one game
// id, named placements that become ready some time after initialisation, a banner, and full-screen
// videos with an optional result callback. Main thread only; results reach the callback on the
// main thread at the start of a later frame, handed over by the network's own thread.
#include <functional>
#include <string>
#include <string_view>

#include "engine/meta/EnumNames.h"

namespace placement {

enum class BannerPosition { TOP_LEFT, TOP_CENTER, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_CENTER, BOTTOM_RIGHT, CENTER };

/// How a shown placement ended: it could not be shown, the player closed it early, or it ran to
/// its end.
enum class ShowResult { Failed, Skipped, Finished };

class Ads {
 public:
  Ads() = delete;

  /// Starts the SDK for `gameId` (test ads when `testMode`) and loads the network's placements.
  /// A second call does nothing; an empty game id leaves the SDK uninitialised.
  static void initialize(const std::string& gameId, bool testMode);
  [[nodiscard]] static bool isInitialized();
  [[nodiscard]] static bool testMode();
  [[nodiscard]] static const std::string& gameId();

  /// Whether `placementId` has an ad to show. A placement first asked for starts loading.
  [[nodiscard]] static bool isReady(std::string_view placementId);

  /// Where the next banner appears (top left at first).
  static void setBannerPosition(BannerPosition position);
  /// Shows the banner of `placementId` if it is ready; a shown banner stays ready.
  static void showBanner(std::string_view placementId);

  /// Shows a video placement full screen. Nothing happens when it is not ready.
  static void show(std::string_view placementId);
  /// The same; `onResult` hears Failed (not ready, or another full-screen ad is up), Skipped or
  /// Finished, always later than this call.
  static void show(std::string_view placementId, const std::function<void(ShowResult)>& onResult);

  /// Back to an uninitialised SDK (tests start from a fresh process state).
  static void resetForTests();
};

}  // namespace placement

ENGINE_ENUM_NAMES(placement::ShowResult, "failed", "skipped", "finished");
