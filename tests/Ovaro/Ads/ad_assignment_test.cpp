// The game's ad pacing: the interval, the preference among ready ads, the ads switch, the banner's
// network, forced rewarded videos, and whole sessions in which ads never hold the game.
#include <gtest/gtest.h>

#include "engine/meta/EnumNames.h"
#include "engine/time/Clock.h"
#include "tests/Ovaro/Ads/AdsFixture.h"

using Ovaro::AdMob;
using tamble::testing::AdsTest;

namespace {

class AdAssignmentTest : public AdsTest {
 protected:
  /// Runs until `t` seconds of real time since start-up.
  void runUntil(double t) { run(t - world->time().realTime); }
  /// What is on the full screen: "rewarded", "video", "interstitial" or "".
  std::string fullScreen() {
    auto f = service().fullScreen();
    return f ? engine::meta::enumName(f->kind) : "";
  }
};

TEST_F(AdAssignmentTest, PacedAdsKeepTheirIntervalFromStartUp) {
  admobAsset().rewardVideoAndroid = "";  // only the interstitial fills
  startAdMob();
  struct Step {
    double at;
    std::string shown;
  };
  // 10 s: too soon after start-up. 40 s: the interstitial. 60 s: too soon after it. 71 s: the next
  // interstitial, requested when the first one closed.
  for (const Step& s : {Step{10, ""}, Step{40, "interstitial"}, Step{60, ""}, Step{71, "interstitial"}}) {
    SCOPED_TRACE(s.at);
    runUntil(s.at);
    ASSERT_TRUE(AdMob::interstitialAd->isLoaded());
    AdAssignment::ShowAds();
    EXPECT_EQ(fullScreen(), s.shown);
    if (!s.shown.empty()) {
      EXPECT_NEAR(AdAssignment::lastAdsTimeForTests(), s.at, 0.02);
    }
  }
}

// The interval is a minimum: an ad exactly 30 s after the last one (or after start-up) shows, one a
// hundredth of a second sooner does not.
TEST_F(AdAssignmentTest, AnAdExactlyOneIntervalAfterTheLastShowsAndOneSoonerDoesNot) {
  admobAsset().rewardVideoAndroid = "";  // only the interstitial fills
  startAdMob();
  // Lands a frame on real time `t` exactly: the last steps are exact in binary, so the clock reads t.
  auto landAt = [&](double t) {
    runUntil(t - 1);
    auto* clock = world->simulatedClock();
    clock->advance((t - 0.5) - clock->now());
    world->runFrames(1, 2.0);
    ASSERT_EQ(world->time().realTime, t);
  };
  struct Step {
    double at;
    std::string shown;
  };
  for (const Step& s : {Step{29.99, ""}, Step{30.0, "interstitial"}, Step{59.99, ""}, Step{60.0, "interstitial"}}) {
    SCOPED_TRACE(s.at);
    landAt(s.at);
    ASSERT_TRUE(AdMob::interstitialAd->isLoaded());
    AdAssignment::ShowAds();
    EXPECT_EQ(fullScreen(), s.shown);
    while (service().closeFullScreen()) {
    }
  }
}

TEST_F(AdAssignmentTest, TheFirstReadyAdInAFixedPreferenceIsShown) {
  struct Case {
    bool rewarded, video, interstitial;
    std::string shown;
  };
  // Never the rewarded video: the game has nothing to reward it with.
  const Case cases[] = {
      {true, true, true, "interstitial"}, {true, true, false, "video"}, {false, false, true, "interstitial"},
      {true, false, false, ""},           {false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rewarded << c.video << c.interstitial);
    fresh();
    if (!c.rewarded) admobAsset().rewardVideoAndroid = "";
    if (!c.interstitial) admobAsset().interstitialAndroid = "";
    startAdMob();
    if (c.video) startPlacement();
    runUntil(world->time().realTime + 31);
    AdAssignment::ShowAds();
    EXPECT_EQ(fullScreen(), c.shown);
    EXPECT_EQ(AdAssignment::lastAdsTimeForTests() > 0, !c.shown.empty());
    while (service().closeFullScreen()) {
    }
    run(1);
  }
}

TEST_F(AdAssignmentTest, NothingReadyLeavesTheIntervalSoTheNextCallMayShow) {
  adservice::setMode(adservice::Mode::Offline);
  startAdMob();  // nothing of AdMob's will fill
  runUntil(40);
  AdAssignment::ShowAds();
  EXPECT_EQ(fullScreen(), "");
  EXPECT_EQ(AdAssignment::lastAdsTimeForTests(), 0);
  adservice::setMode(adservice::Mode::Fill);
  placement::Ads::initialize("5550101", false);
  run(1.1);
  AdAssignment::ShowAds();
  EXPECT_EQ(fullScreen(), "video");
}

TEST_F(AdAssignmentTest, WithAdsOffNothingIsPacedButTheBannerStillShows) {
  startAdMob();
  AdAssignment::isAds = false;
  runUntil(40);
  AdAssignment::ShowAds();
  EXPECT_EQ(fullScreen(), "");
  AdAssignment::ShowBanner();
  EXPECT_EQ(bannersOnScreen(), std::vector<std::string>{"unit-bottom"});
}

TEST_F(AdAssignmentTest, TheBannerGoesToThePlacementNetworkOnlyWhenTheBottomIdIsEmptyText) {
  struct Case {
    const char* name;
    AdMob::Id bottom;
    bool placementBanner;
  };
  const Case cases[] = {
      {"empty text", std::string(), true},
      {"an id", std::string("unit-bottom"), false},
      {"absent", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    log->clear();
    admobAsset().bannerBottomAndroid = c.bottom;
    startAdMob();
    auto& b = world->make(std::string("Banner ") + c.name).add<PlacementBannerAds>();
    b.gameIDAndroid = "5550101";
    b.noBanner = true;
    run(1.2);
    AdAssignment::ShowBanner();
    EXPECT_EQ(logCount("Show banner"), c.placementBanner ? 1u : 0u);
    // A banner without an id never loads, so it is never reported as shown.
    EXPECT_EQ(logCount("<color=#FF0000>SHOW BANNER_BOTTOM</color>"), c.placementBanner || !c.bottom ? 0u : 1u);
    auto banners = service().banners();
    if (c.placementBanner) {
      ASSERT_EQ(banners.size(), 1u);
      EXPECT_EQ(banners[0].network, adservice::Network::Placement);
    } else if (c.bottom) {
      EXPECT_EQ(bannersOnScreen(), std::vector<std::string>{"unit-bottom"});
    } else {
      EXPECT_TRUE(banners.empty()) << "a banner without an id never fills";
    }
    world->destroy(b.sceneObject());
    frames(1);
  }
}

TEST_F(AdAssignmentTest, ForceShowAdsRunsTheCallbackOfHowTheVideoEnded) {
  struct Case {
    const char* name;
    bool placement, admob;
    double closeAt;  // the player's close; -1: watched to the end
    std::string expected;
  };
  const Case cases[] = {
      {"placement watched", true, true, -1, "success"}, {"placement skipped", true, false, 2, "failed"},
      {"AdMob watched", false, true, -1, "success"},    {"AdMob skipped", false, true, 2, "failed"},
      {"nothing available", false, false, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    log->clear();
    if (!c.admob) admobAsset().rewardVideoAndroid = "";
    startAdMob();
    if (c.placement) startPlacement();
    double before = AdAssignment::lastAdsTimeForTests();
    std::vector<std::string> got;
    AdAssignment::ForceShowAds([&] { got.push_back("success"); }, [&] { got.push_back("failed"); });
    EXPECT_EQ(logCount("Force show ads!!!!"), 1u);
    if (c.closeAt > 0) {
      run(c.closeAt);
      service().closeFullScreen();
    }
    run(8);
    EXPECT_EQ(got, c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected});
    if (c.expected.empty()) {
      EXPECT_EQ(logCount("===> NO ADS AVAILABLE!"), 1u);
      EXPECT_EQ(AdAssignment::lastAdsTimeForTests(), before);
    } else {
      EXPECT_GT(AdAssignment::lastAdsTimeForTests(), before) << "a forced ad restarts the interval";
    }
    EXPECT_EQ(timeScale(), 1);
  }
}

TEST_F(AdAssignmentTest, RewardAdsAreAvailableOnEitherNetwork) {
  admobAsset().rewardVideoAndroid = "";
  startAdMob();
  EXPECT_FALSE(AdAssignment::IsRewardAdsAvaiable());
  startPlacement();
  EXPECT_TRUE(AdAssignment::IsRewardAdsAvaiable());
  fresh();
  startAdMob();
  EXPECT_TRUE(AdAssignment::IsRewardAdsAvaiable());
}

// A session as the game plays it: the initiators and the banner component in the first scene, a
// paced ad at every break and the banner asked for, for ten minutes. Whatever the network does,
// the game keeps running: pacing shows no rewarded video, so scaled time never stops for an ad.
TEST_F(AdAssignmentTest, AWholeSessionNeverStallsWhateverTheNetworkDoes) {
  struct Case {
    adservice::Mode mode;
    bool autoClose;
    bool adsExpected;
  };
  for (Case c : {Case{adservice::Mode::Offline, true, false}, Case{adservice::Mode::Slow, true, true},
                 Case{adservice::Mode::Fill, true, true}, Case{adservice::Mode::Fill, false, true}}) {
    SCOPED_TRACE(::testing::Message() << engine::meta::enumName(c.mode) << (c.autoClose ? "" : ", never closed"));
    fresh();
    events.clear();
    adservice::setMode(c.mode);
    adservice::setAutoClose(c.autoClose);
    monetization();
    admobAsset();
    engine::SceneObject& ads = world->make("Ads");
    ads.add<Ovaro::AdMobInitiator>();
    ads.add<Ovaro::PlacementAdsInitiator>();
    auto& banner = world->make("Banner").add<PlacementBannerAds>();
    banner.gameIDAndroid = "5550101";
    double realStart = world->time().realTime, scaledStart = world->time().scaledTime;
    double paused = 0;
    for (int breakNo = 0; breakNo < 30; ++breakNo) {
      AdAssignment::ShowAds();
      AdAssignment::ShowBanner();
      for (int f = 0; f < 20 * 60; ++f) {
        if (timeScale() == 0) paused += 1.0 / 60;
        frames(1);
      }
    }
    double real = world->time().realTime - realStart, scaled = world->time().scaledTime - scaledStart;
    EXPECT_NEAR(real, 600, 0.1);
    EXPECT_NEAR(scaled + paused, real, 0.2);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(countEvents("ad_show", "rewarded"), 0u);
    size_t shows = std::count_if(events.begin(), events.end(), [](const engine::Json& l) {
      return l["event"] == "ad_show" && l["kind"] != "banner" && !l.contains("refused");
    });
    if (c.adsExpected) {
      // A full-screen ad that is never closed keeps the network from showing another one.
      EXPECT_GT(shows, c.autoClose ? 5u : 0u);
    } else {
      EXPECT_EQ(shows, 0u);
      EXPECT_EQ(countEvents("ad_loaded", "banner") + countEvents("ad_loaded", "video"), 0u);
      EXPECT_TRUE(service().banners().empty());
      EXPECT_EQ(paused, 0);
    }
    world->destroy(ads);
    world->destroy(banner.sceneObject());
    while (service().closeFullScreen()) {
    }
    frames(2);
  }
}

}  // namespace
