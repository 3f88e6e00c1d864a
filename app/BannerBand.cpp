#include "app/BannerBand.h"

#include <algorithm>

#include "Ovaro/Ads/AdAssignment.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

void BannerBand::describe(engine::meta::TypeBuilder<BannerBand>& t) { (void)t; }

void BannerBand::Fit(engine::Camera& camera, float authoredSize, float authoredY, float bandPixels) {
  const auto h = static_cast<float>(engine::Screen::height());
  // At most half the screen: a band as tall as the screen would leave no picture.
  const float band = std::clamp(bandPixels, 0.0f, h / 2);
  const float size = authoredSize * h / (h - band);
  camera.orthographicSize = size;
  engine::Vector3 p = camera.transform().position();
  // The authored view's bottom edge moves up to the band's top edge; its top edge stays.
  p.y = authoredY - (size - authoredSize);
  camera.transform().setPosition(p);
}

void BannerBand::onTick() {
  auto* camera = getComponent<engine::Camera>();
  if (!camera || !camera->orthographic) return;
  if (!measured_) {
    measured_ = true;
    authoredSize_ = camera->orthographicSize;
    authoredY_ = camera->transform().position().y;
  }
  Fit(*camera, authoredSize_, authoredY_, AdAssignment::BannerBandPixels());
}
