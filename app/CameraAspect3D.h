#pragma once
// Keeps a 3D scene in view on screens narrower than the design shape: when it wakes, the camera
// moves back along its local z by `depth` x (design shape - screen shape), at most `depth`.
#include "engine/render/Camera.h"

class CameraAspect3D : public engine::Behaviour {
 public:
  float width = 960;    // design screen width
  float height = 1600;  // design screen height
  float depth = 5;      // largest move along local z; the editor offers -50 to 50

  static void describe(engine::meta::TypeBuilder<CameraAspect3D>& t);

 protected:
  void onWake() override;

 private:
  void UpdateAspect();

  engine::Ref<engine::Camera> Cam;
  float startZ = 0;  // local z when it woke
};
