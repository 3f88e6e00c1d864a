#pragma once
// Fits an orthographic camera to the screen when its scene starts: of the authored shapes, the one
// closest to the screen's width / height gives the camera its orthographic size (the earlier one
// wins a tie). With no filters the camera keeps its authored size.
#include <vector>

#include "Ovaro/Core/Singleton.h"
#include "app/AspectFilter.h"
#include "engine/render/Camera.h"

class AspectRaito : public Ovaro::Singleton<AspectRaito> {
 public:
  std::vector<AspectFilter> filters;  // in authored order

  /// The camera on this object, looked up once and cached.
  engine::Camera* Camera();

  /// The filter that suits a screen of shape `screenAspect` (all zeros for an empty list).
  [[nodiscard]] static AspectFilter Choose(const std::vector<AspectFilter>& filters, float screenAspect);

  static void describe(engine::meta::TypeBuilder<AspectRaito>& t);

 protected:
  void onStart() override;

 private:
  engine::Ref<engine::Camera> camera_;
};
