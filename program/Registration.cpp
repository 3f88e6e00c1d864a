/*
 * Gathers the type registration of the engine, the ad service, the Ovaro modules, the game, the
 * app and the demo into one call, which main makes before it parses the command line or loads
 * data.
 */
#include "program/Registration.h"

#include "Ovaro/Ads/Register.h"
#include "Ovaro/Audio/Register.h"
#include "Ovaro/Core/Register.h"
#include "Ovaro/File/Register.h"
#include "Ovaro/Native/Register.h"
#include "Ovaro/Pool/Register.h"
#include "Ovaro/Presentation/Register.h"
#include "Ovaro/UI/Register.h"
#include "app/Register.h"
#include "engine/anim/Register.h"
#include "engine/audio/Register.h"
#include "engine/core/Register.h"
#include "engine/physics2d/Register.h"
#include "engine/render/Register.h"
#include "engine/ui/Register.h"
#include "game/Register.h"
#include "program/LoopDemo.h"
#include "sdk/adservice/Register.h"

namespace program {

// A new module needs both its include above and a call here, placed after the modules whose types
// it derives from.
void registerTypes() {
  // The order of docs/ARCHITECTURE.md: a type's base is registered before the type.
  engine_core::registerTypes();
  engine_render::registerTypes();
  engine_physics2d::registerTypes();
  engine_ui::registerTypes();
  engine_anim::registerTypes();
  engine_audio::registerTypes();
  sdk_adservice::registerTypes();
  ovaro_core::registerTypes();
  ovaro_file::registerTypes();
  ovaro_pool::registerTypes();
  ovaro_audio::registerTypes();
  ovaro_native::registerTypes();
  ovaro_ui::registerTypes();
  ovaro_presentation::registerTypes();
  ovaro_ads::registerTypes();
  game::registerTypes();
  app::registerTypes();
  // LoopDemo derives from engine::Behaviour, so this call has to stay below the engine's.
  demo::registerTypes();
}

}  // namespace program
