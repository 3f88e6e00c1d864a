#pragma once
// Starts the placement-id network with the game id when its scene starts and shows the network's
// banner once the banner placement is ready, polling every half second of real time (so a time
// scale of 0, as during a rewarded video, does not stop it). The first copy to wake persists.
#include <string>

#include "Ovaro/Core/Singleton.h"
#include "engine/meta/EnumNames.h"
#include "engine/time/Routine.h"
#include "sdk/placement/Placement.h"

class PlacementBannerAds : public Ovaro::ManagerSingleton<PlacementBannerAds> {
 public:
  std::string bannerPlacement = "banner";
  bool testMode = false;
  std::string gameIDAndroid;
  std::string gameIDiOS;
  /// When true the scene start shows no banner (RequestBanner or ShowBannerPlacement still do).
  bool noBanner = false;
  placement::BannerPosition bannerPosition = placement::BannerPosition::TOP_LEFT;

  /// The game id this build uses.
  [[nodiscard]] const std::string& gameID() const { return gameIDAndroid; }

  /// Starts the banner routine on the registered instance, whatever `noBanner` says.
  static void RequestBanner();
  /// Starts the banner routine on this component.
  void ShowBannerPlacement();

  static void describe(engine::meta::TypeBuilder<PlacementBannerAds>& t);

 protected:
  void onStart() override;

 private:
  engine::Routine ShowBannerWhenReady();
};

ENGINE_ENUM_NAMES(placement::BannerPosition, "TOP_LEFT", "TOP_CENTER", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_CENTER",
                  "BOTTOM_RIGHT", "CENTER");
