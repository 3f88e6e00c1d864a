/*
 * Gives the engine's type description the names and members of the two configuration records. Each
 * nested record has its own describe, so the outer class lists just `data`, and its parts are
 * described one level down.
 */
#include "game/GameConfig.h"

#include "engine/codec/Describe.h"

void GameConfig::ColorData::describe(engine::meta::TypeBuilder<ColorData>& t) {
  t.field("normalColor", &ColorData::normalColor).field("emissionColor", &ColorData::emissionColor);
}

void GameConfig::Data::describe(engine::meta::TypeBuilder<Data>& t) {
  t.field("sourceMaterial", &Data::sourceMaterial).field("colors", &Data::colors);
}

void GameConfig::describe(engine::meta::TypeBuilder<GameConfig>& t) { t.field("data", &GameConfig::data); }

void MapConfig::Data::describe(engine::meta::TypeBuilder<Data>& t) {
  t.field("meshs", &Data::meshs).field("maps", &Data::maps);
}

void MapConfig::describe(engine::meta::TypeBuilder<MapConfig>& t) { t.field("data", &MapConfig::data); }
