// The game's settings record: the audio offset is kept between launches and held within its bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "Ovaro/Audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "game/CalibrationTamble.h"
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

namespace {

TEST(CalibrationOffset, TheMeanLatenessOfTapsNearTheirMedianInMilliseconds) {
  struct Case {
    std::vector<double> lateness;
    int ms;
  } cases[] = {
      {{0.05, 0.05, 0.05}, 50},
      {{0.04, 0.06, 0.05, 0.30}, 50},  // a tap on the wrong beat is left out
      {{-0.02, -0.03, -0.025}, -25},
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CalibrationTamble::offsetFrom(c.lateness, 0.6), c.ms);
}

TEST_F(SettingsTest, TappingAlongSetsTheOffsetKeepsItAndCancelLeavesItAlone) {
  ASSERT_TRUE(CalibrationTamble::Instance.alive());
  CalibrationTamble& cal = *CalibrationTamble::Instance;
  cal.Open();
  ASSERT_TRUE(cal.isOpen());
  ASSERT_EQ(count("calibration"), 1u);
  EXPECT_EQ(Ovaro::Audio::backgroundMusic->clip(), cal.clip) << "the click track plays";
  const uint64_t start = world->time().frameCount;
  const auto beatFrames = static_cast<uint64_t>(std::lround(60.0 / cal.beatsPerMinute * 60));
  // 3 frames (50 ms) late on every beat from the second one; a stray tap half a beat off; taps in the
  // first bar do not count.
  for (int k = 1; cal.isOpen() && k < 40; ++k) {
    frames(static_cast<int>(start + k * beatFrames + 3 - world->time().frameCount));
    cal.OnTap();
    if (k == 6) {
      frames(static_cast<int>(beatFrames / 2));
      cal.OnTap();
    }
  }
  EXPECT_FALSE(cal.isOpen());
  EXPECT_EQ(SettingsTamble::instance().audioOffsetMs, 50);
  EXPECT_EQ(named("calibration").back()["taps"], cal.tapsWanted);
  EXPECT_EQ(named("calibration").back()["saved"], true);
  EXPECT_NE(Ovaro::Audio::backgroundMusic->clip(), cal.clip) << "the music before it plays again";

  cal.Open();
  frames(60);
  cal.OnTap();
  cal.OnClick_Cancel();
  EXPECT_EQ(SettingsTamble::instance().audioOffsetMs, 50);
  relaunch();  // no quit: the calibration saved at once
  EXPECT_EQ(SettingsTamble::instance().audioOffsetMs, 50);
}

}  // namespace
