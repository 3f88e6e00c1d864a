/*
 * Enters the application's types in the engine's meta registry, each under a string name, when
 * registerTypes is called.
 */
#include "app/Register.h"

#include "app/AspectRaito.h"
#include "app/AudioSwitches.h"
#include "app/BannerBand.h"
#include "app/CameraAspect3D.h"
#include "app/ClearObject.h"
#include "app/CloseButton.h"
#include "app/DemoKey.h"
#include "app/DesktopOnly.h"
#include "app/HomeOverlay.h"
#include "app/Loader.h"
#include "app/LoadingPanel.h"
#include "app/MoveToScene.h"
#include "app/OpenPanel.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace app {
void registerTypes() {
  using engine::meta::registerType;
  registerType<AspectFilter>("AspectFilter");
  registerType<AspectRaito>("AspectRaito");
  registerType<AudioSwitches>("AudioSwitches");
  registerType<BannerBand>("BannerBand");
  registerType<CameraAspect3D>("CameraAspect3D");
  registerType<ClearObject>("ClearObject");
  registerType<CloseButton>("CloseButton");
  registerType<HomeOverlay>("HomeOverlay");
  registerType<Loader>("Loader");
  // The names are literals apart from the C++ spelling: the nested Loader::Data goes in as
  // "Loader+Data", so a rename in C++ leaves the string unchanged.
  registerType<Loader::Data>("Loader+Data");
  registerType<LoadingPanel>("LoadingPanel");
  // A namespace is joined with a dot, whereas the nested type above uses a plus.
  registerType<Zorvik::MoveToScene>("Zorvik.MoveToScene");
  registerType<OpenPanel>("OpenPanel");
  registerType<DemoKey>("DemoKey");
  registerType<DesktopOnly>("DesktopOnly");
}
}  // namespace app
