// The game's settings record: the audio offset is kept between launches and held within its bounds.
#include <gtest/gtest.h>

#include "game/SettingsTamble.h"
#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

using SettingsTest = GameTest;

TEST_F(SettingsTest, TheAudioOffsetIsKeptBetweenLaunchesAndHeldWithinItsBounds) {
  EXPECT_EQ(SettingsTamble::instance().audioOffsetMs, 0) << "a first launch";
  SettingsTamble::instance().setAudioOffsetMs(-85);
  world->sendQuit();
  relaunch();
  EXPECT_EQ(SettingsTamble::instance().audioOffsetMs, -85);
  EXPECT_DOUBLE_EQ(SettingsTamble::instance().audioOffsetSeconds(), -0.085);

  SettingsTamble::instance().setAudioOffsetMs(5000);
  EXPECT_EQ(SettingsTamble::instance().audioOffsetMs, SettingsTamble::kMaxAudioOffsetMs);
  // A file edited by hand beyond the bound is read as it stands but applied within it.
  SettingsTamble::instance().audioOffsetMs = -9000;
  EXPECT_DOUBLE_EQ(SettingsTamble::instance().audioOffsetSeconds(), -SettingsTamble::kMaxAudioOffsetMs / 1000.0);
}

}  // namespace
