#pragma once
// A camera: looks from its transform along its local +z, orthographic or perspective, over the
// whole screen. Screen positions are pixels with the origin at the bottom left (as Input gives).
#include "engine/core/World.h"
#include "engine/math/Vector.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
};

class Camera : public Component {
 public:
  bool orthographic = true;
  /// Half the height of the view in world units (orthographic).
  float orthographicSize = 5;
  /// Vertical field of view in degrees (perspective).
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  Color backgroundColor{0.08f, 0.08f, 0.12f, 1};

  /// Screen width over height.
  [[nodiscard]] float aspect() const;
  /// World point to screen pixels; z is the distance in front of the camera along its view.
  [[nodiscard]] Vector3 worldToScreen(Vector3 world) const;
  /// Screen pixels (z: distance in front of the camera) to a world point.
  [[nodiscard]] Vector3 screenToWorld(Vector3 screen) const;
  /// The ray from the camera through a screen point.
  [[nodiscard]] Ray screenPointToRay(Vector2 screen) const;
  /// The world point under a screen point on the plane z = `planeZ` (UI and sprites lie in such
  /// planes); false when the ray runs parallel to it.
  bool screenToPlane(Vector2 screen, float planeZ, Vector3& out) const;

  /// The main camera of the current world: the first enabled one tagged "MainCamera", else the
  /// first enabled one; nullptr when there is none.
  static Camera* main();

  static void describe(meta::TypeBuilder<Camera>& t);

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
