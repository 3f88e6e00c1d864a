/*
 * Deactivates its object on waking when the platform is not "desktop".
 */
#include "app/DesktopOnly.h"

#include "engine/app/Application.h"

void DesktopOnly::describe(engine::meta::TypeBuilder<DesktopOnly>& t) { (void)t; }

void DesktopOnly::onWake() {
  if (engine::Application::platform() != "desktop") sceneObject().setActive(false);
}
