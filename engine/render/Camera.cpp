/*
 * Maps points between world space and screen pixels by way of the camera's local space, where z is
 * the depth in front of it. worldToScreen() and screenToWorld() undo each other at a given
 * non-zero depth, as both scale by the half extents of the view at that depth. screenToPlane()
 * builds on screenPointToRay(). An enabled camera is listed in the world's Renderables service,
 * where main() looks it up.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/codec/Describe.h"
#include "engine/core/Transform.h"
#include "engine/meta/Meta.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

float Camera::aspect() const { return Screen::aspect(); }

Vector3 Camera::worldToScreen(Vector3 world) const {
  const Transform& t = transform();
  Vector3 local = t.rotation().inverse().rotate(world - t.position());
  auto w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // In perspective the half height grows with depth: at fieldOfView 60 and local.z 10 it is 10 *
  // tan(30 degrees), about 5.77 units.
  float halfH = orthographic ? orthographicSize : local.z * std::tan(fieldOfView * 0.5f * kDegToRad);
  float halfW = halfH * aspect();
  // A perspective point at depth 0 has no projection; it gets the screen centre instead of a
  // division by zero.
  if (halfH == 0) return {w * 0.5f, h * 0.5f, local.z};
  return {(local.x / halfW + 1) * 0.5f * w, (local.y / halfH + 1) * 0.5f * h, local.z};
}

Vector3 Camera::screenToWorld(Vector3 screen) const {
  const Transform& t = transform();
  auto w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float nx = screen.x / w * 2 - 1, ny = screen.y / h * 2 - 1;
  float halfH = orthographic ? orthographicSize : screen.z * std::tan(fieldOfView * 0.5f * kDegToRad);
  float halfW = halfH * aspect();
  Vector3 local{nx * halfW, ny * halfH, screen.z};
  return t.rotation().rotate(local) + t.position();
}

Ray Camera::screenPointToRay(Vector2 screen) const {
  const Transform& t = transform();
  Quaternion q = t.rotation();
  // Orthographic rays are parallel: the origin moves with the pixel, at depth 0, and the direction
  // stays the camera's forward.
  if (orthographic) return {screenToWorld({screen.x, screen.y, 0}), q.rotate({0, 0, 1})};
  auto w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
  // The local point under the pixel at depth 1; dividing it by its length below gives the unit
  // direction Ray promises.
  Vector3 dir{(screen.x / w * 2 - 1) * tanHalf * aspect(), (screen.y / h * 2 - 1) * tanHalf, 1};
  float len = dir.length();
  return {t.position(), q.rotate(dir / len)};
}

bool Camera::screenToPlane(Vector2 screen, float planeZ, Vector3& out) const {
  Ray r = screenPointToRay(screen);
  // Close to parallel, the division below would blow up; `out` is left untouched then.
  if (std::fabs(r.direction.z) < 1e-6f) return false;
  float s = (planeZ - r.origin.z) / r.direction.z;
  out = r.origin + r.direction * s;
  // Rounding in the step above can miss the plane slightly, so z is set exactly.
  out.z = planeZ;
  return true;
}

Camera* Camera::main() { return World::current().service<Renderables>().mainCamera(); }

void Camera::onEnable() { World::current().service<Renderables>().add(*this); }
void Camera::onDisable() { World::current().service<Renderables>().remove(*this); }

void Camera::describe(meta::TypeBuilder<Camera>& t) {
  t.field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
