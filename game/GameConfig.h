#pragma once
// Two configuration records of the game, authored under assets/Resources and reached through
// `instance` alone: nothing initialises them, and no code of the game reads them yet.
#include <memory>
#include <vector>

#include "Ovaro/Core/Singleton.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Template.h"

class GameConfig : public Ovaro::ScriptableSingleton<GameConfig> {
 public:
  struct ColorData {
    engine::Color normalColor;
    engine::Color emissionColor;
    static void describe(engine::meta::TypeBuilder<ColorData>& t);
  };
  struct Data {
    std::shared_ptr<engine::Material> sourceMaterial;
    std::vector<ColorData> colors;
    static void describe(engine::meta::TypeBuilder<Data>& t);
  };

  Data data;

  static void describe(engine::meta::TypeBuilder<GameConfig>& t);
};

class MapConfig : public Ovaro::ScriptableSingleton<MapConfig> {
 public:
  struct Data {
    std::vector<std::shared_ptr<engine::Mesh>> meshs;
    std::vector<std::shared_ptr<engine::Template>> maps;
    static void describe(engine::meta::TypeBuilder<Data>& t);
  };

  Data data;

  static void describe(engine::meta::TypeBuilder<MapConfig>& t);
};
