// The game's two configuration records as shipped: they load from their authored assets with their
// data types, and nothing initialises them (they are reached through `instance` alone).
#include <gtest/gtest.h>

#include "engine/app/ResourceLoader.h"
#include "game/GameConfig.h"
#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

class ConfigTest : public GameTest {
 protected:
  ConfigTest() {
    engine::ResourceLoader::clear();
    GameConfig::resetForTests();
    MapConfig::resetForTests();
  }
  ~ConfigTest() override {
    GameConfig::resetForTests();
    MapConfig::resetForTests();
  }
};

TEST_F(ConfigTest, BothRecordsLoadFromTheirAssetsAndAreNeverInitialised) {
  run(3);  // the game starts as it always does
  log->clear();
  GameConfig* game = GameConfig::instance().get();
  MapConfig* map = MapConfig::instance().get();
  ASSERT_NE(game, nullptr);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(game, GameConfig::instance().get()) << "loaded once";

  ASSERT_NE(game->data.sourceMaterial, nullptr);
  EXPECT_NE(game->data.sourceMaterial->mainTexture, nullptr);
  ASSERT_EQ(game->data.colors.size(), 4u) << "one pair per lane";
  EXPECT_EQ(game->data.colors[1].normalColor, (engine::Color{0.35f, 0.75f, 0.95f, 1}));
  EXPECT_EQ(game->data.colors[3].emissionColor, (engine::Color{1.0f, 0.92f, 0.55f, 1}));

  ASSERT_EQ(map->data.meshs.size(), 1u);
  ASSERT_NE(map->data.meshs[0], nullptr);
  EXPECT_EQ(map->data.meshs[0]->size, (engine::Vector2{1, 1}));
  ASSERT_EQ(map->data.maps.size(), 1u);
  EXPECT_NE(map->data.maps[0], nullptr);

  EXPECT_FALSE(GameConfig::IsInitialized);
  EXPECT_FALSE(MapConfig::IsInitialized);
  EXPECT_FALSE(log->contains("Initialized")) << "neither writes the start-up line";
  EXPECT_EQ(log->count(engine::LogLevel::Error), 0u);
}

}  // namespace
