#pragma once
// Keeps the whole picture clear of the banner: on the scene's orthographic camera, it widens the
// view by the band that the game's banner takes at the bottom of the screen and lowers the camera
// by as much, so that everything authored for the full screen is drawn, a little smaller, above the
// band and nothing of it lies under the banner. Every screen and panel of the scene follows without
// knowing of the banner; the band's height comes from the ad layer each frame.
#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/render/Camera.h"

class BannerBand : public engine::Behaviour {
 public:
  /// The band in screen pixels; 0 gives the authored view back.
  static void Fit(engine::Camera& camera, float authoredSize, float authoredY, float bandPixels);

  static void describe(engine::meta::TypeBuilder<BannerBand>& t);

 protected:
  void onTick() override;

 private:
  // The view as authored and fitted to the screen's shape, taken at the first tick: after every
  // start step, the camera fitting's among them.
  bool measured_ = false;
  float authoredSize_ = 0, authoredY_ = 0;
};
