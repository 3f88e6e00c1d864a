/*
 * Fits the camera once per scene start: onStart() measures the screen, Choose() scans the authored
 * shapes for the nearest one, and the winner's orthoSize goes to the camera that Camera() finds.
 * The describe() functions publish the authored fields by name, with the cached camera marked
 * kRuntime.
 */
#include "app/AspectRaito.h"

#include <fmt/format.h>

#include "Ovaro/Util/Float.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/meta/Meta.h"
#include "engine/render/Screen.h"

std::string AspectFilter::ToString() const {
  return fmt::format("Width: {0}, Height: {1}, Aspect: {2}", width, height, Aspect());
}

void AspectFilter::describe(engine::meta::TypeBuilder<AspectFilter>& t) {
  t.field("width", &AspectFilter::width)
      .field("height", &AspectFilter::height)
      .field("orthoSize", &AspectFilter::orthoSize)
      .property("Aspect", &AspectFilter::Aspect);
}

void AspectRaito::describe(engine::meta::TypeBuilder<AspectRaito>& t) {
  t.field("filters", &AspectRaito::filters).field("_Camera", &AspectRaito::camera_, engine::meta::kRuntime);
}

engine::Camera* AspectRaito::Camera() {
  // Looks the component up again whenever the cached reference is no longer alive. The result is
  // null on an object without a camera, so callers must check it.
  if (!camera_.alive()) camera_ = engine::Ref<engine::Camera>(getComponent<engine::Camera>());
  return camera_.get();
}

AspectFilter AspectRaito::Choose(const std::vector<AspectFilter>& filters, float screenAspect) {
  auto distance = [screenAspect](float aspect) {
    // The root of the square is the absolute difference: screen 0.5 against shape 0.5625 gives
    // 0.0625.
    return Ovaro::Float::sqrt(Ovaro::Float::pow(screenAspect - aspect, 2));
  };
  AspectFilter best;
  for (const AspectFilter& f : filters) {
    // A shapeless choice (a filter with a zero side) gives way to the next filter unasked.
    if (best.Aspect() == 0 || distance(best.Aspect()) > distance(f.Aspect())) best = f;
  }
  return best;
}

void AspectRaito::onStart() {
  // The casts keep the fraction: 1080 x 1920 gives 0.5625, where integer division would give 0.
  float s = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  if (filters.empty()) {
    // An orthographic size of 0 would show nothing at all.
    engine::DebugLog::warning("AspectRaito on \"" + name() + "\" has no filters; the camera keeps its size");
    return;
  }
  AspectFilter best = Choose(filters, s);
  if (engine::Camera* cam = Camera())
    cam->orthographicSize = best.orthoSize;
  else
    engine::DebugLog::warning("AspectRaito on \"" + name() + "\" has no camera to fit");
  engine::DebugLog::info(best.ToString());
}
