/*
 * Enters the game's behaviours, configuration data and saved records in the engine's type
 * registry, each under a string name. It keeps no state of its own: what a type exposes is set in
 * that type's describe function, and this list only ties type to name.
 */
#include "game/Register.h"

#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"
#include "game/AutoplayTamble.h"
#include "game/CalibrationTamble.h"
#include "game/ChartPlayTamble.h"
#include "game/GameConfig.h"
#include "game/GameControllerTamble.h"
#include "game/HudTamble.h"
#include "game/KeyBindingTamble.h"
#include "game/LaneFlashTamble.h"
#include "game/MenuKeysTamble.h"
#include "game/NoteTamble.h"
#include "game/PauseMenuTamble.h"
#include "game/PlayRecord.h"
#include "game/ProgressTamble.h"
#include "game/ResultsTamble.h"
#include "game/Runs.h"
#include "game/SettingsPanelTamble.h"
#include "game/SettingsTamble.h"
#include "game/ToggleLook.h"
#include "game/UIControllerTamble.h"
#include "game/WeekSelectTamble.h"

namespace game {
// The compiler does not check a name string against its type: renaming a class leaves the old
// string in place, and a slip in it still builds.
void registerTypes() {
  using engine::meta::registerType;
  registerType<AutoplayTamble>("AutoplayTamble");
  registerType<StartRequestTamble>("StartRequestTamble");
  registerType<Week>("Week");
  // A nested type joins the outer and inner names with '+', which keeps GameConfig's Data and
  // MapConfig's Data apart.
  registerType<GameConfig::ColorData>("GameConfig+ColorData");
  registerType<GameConfig::Data>("GameConfig+Data");
  registerType<GameConfig>("GameConfig");
  registerType<MapConfig::Data>("MapConfig+Data");
  registerType<MapConfig>("MapConfig");
  registerType<GameControllerTamble>("GameControllerTamble");
  registerType<KeyBinding>("KeyBinding");
  registerType<KeyBindingTamble>("KeyBindingTamble");
  registerType<NoteTamble>("NoteTamble");
  registerType<ChartNoteTamble>("ChartNoteTamble");
  registerType<ChartPlayTamble>("ChartPlayTamble");
  registerType<WeekSelectTamble>("WeekSelectTamble");
  registerType<SeasonEndTamble>("SeasonEndTamble");
  registerType<UIControllerTamble>("UIControllerTamble");
  registerType<HudTamble>("HudTamble");
  registerType<JudgementTamble>("JudgementTamble");
  registerType<LaneFlashTamble>("LaneFlashTamble");
  registerType<CalibrationTamble>("CalibrationTamble");
  registerType<OpenCalibrationTamble>("OpenCalibrationTamble");
  registerType<SettingsTamble>("SettingsTamble");
  registerType<KeyMenuTamble>("KeyMenuTamble");
  registerType<MenuKeysTamble>("MenuKeysTamble");
  registerType<PauseMenuTamble>("PauseMenuTamble");
  // ProgressTamble's vectors hold this record and the next two. WeekResultTamble has no entry: it
  // has no describe and only carries an ended week's figures to ProgressTamble::ended and
  // ResultsTamble::Show.
  registerType<WeekBestTamble>("WeekBestTamble");
  registerType<ChartBestTamble>("ChartBestTamble");
  registerType<SongPlayTamble>("SongPlayTamble");
  registerType<ProgressTamble>("ProgressTamble");
  registerType<SettingsPanelTamble>("SettingsPanelTamble");
  registerType<ToggleLook>("ToggleLook");
  registerType<ResultsTamble>("ResultsTamble");
}
}  // namespace game
