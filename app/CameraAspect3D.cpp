/*
 * Sets the camera's distance once, on waking: onWake() records the starting z, then UpdateAspect()
 * derives the new z from the screen's shape.
 */
#include "app/CameraAspect3D.h"

#include <algorithm>
#include <limits>

#include "Ovaro/Util/Vec.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"
#include "engine/render/Screen.h"

void CameraAspect3D::describe(engine::meta::TypeBuilder<CameraAspect3D>& t) {
  t.field("width", &CameraAspect3D::width)
      .field("height", &CameraAspect3D::height)
      .field("depth", &CameraAspect3D::depth);
}

void CameraAspect3D::onWake() {
  Cam = engine::Ref<engine::Camera>(getComponent<engine::Camera>());
  // The camera sits on this object, so its local z is the object's.
  startZ = transform().localPosition().z;
  UpdateAspect();
}

void CameraAspect3D::UpdateAspect() {
  float screen = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  // With the default 960 x 1600 the design shape is 0.6; a 1080 x 2400 screen is 0.45, so t is
  // 0.15 and a depth of 5 moves z by 0.75. Wider screens give a negative difference, clamped to 0.
  float t = std::clamp(width / height - screen, 0.0f, 1.0f);
  // Measured from the recorded start, so repeated calls would not add up.
  float z = startZ + depth * t;
  constexpr float keep = std::numeric_limits<float>::quiet_NaN();
  transform().setLocalPosition(Ovaro::Vec3::set(transform().localPosition(), keep, keep, z));
}
