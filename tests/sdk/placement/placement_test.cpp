// The simulated placement-id SDK: initialisation, readiness, the banner and video results.
#include <gtest/gtest.h>

#include "tests/sdk/adservice/AdWorld.h"

using placement::Ads;
using placement::ShowResult;
using tamble::testing::AdWorld;

namespace {

class PlacementSdkTest : public AdWorld {};

TEST_F(PlacementSdkTest, PlacementsBecomeReadyAfterInitialisation) {
  EXPECT_FALSE(Ads::isReady("video")) << "not initialised";
  Ads::initialize("", false);
  EXPECT_FALSE(Ads::isInitialized()) << "an empty game id starts nothing";
  Ads::initialize("1234567", true);
  EXPECT_TRUE(Ads::isInitialized());
  EXPECT_TRUE(Ads::testMode());
  EXPECT_EQ(Ads::gameId(), "1234567");
  Ads::initialize("7654321", false);
  EXPECT_EQ(Ads::gameId(), "1234567") << "a second initialisation does nothing";
  EXPECT_FALSE(Ads::isReady("video"));
  // Asking about an unknown placement is what starts its load, so this call has to come before the
  // run for "bonus" to be ready after it.
  EXPECT_FALSE(Ads::isReady("bonus")) << "unknown: starts loading";
  // 0.1 s more than the 1 s fill, which leaves six frames for the event to be delivered.
  run(1.1);
  EXPECT_TRUE(Ads::isReady("video"));
  EXPECT_TRUE(Ads::isReady("rewardedVideo"));
  EXPECT_TRUE(Ads::isReady("banner"));
  EXPECT_TRUE(Ads::isReady("bonus"));
}

TEST_F(PlacementSdkTest, ShowResultsArriveLaterForEachWayAVideoEnds) {
  struct Case {
    const char* name;
    adservice::Mode mode;
    double closeAt;  // the player's close, seconds after the show; -1: watch to the end
    bool busy;       // another full-screen ad is up
    ShowResult expected;
  };
  const Case cases[] = {
      {"watched", adservice::Mode::Fill, -1, false, ShowResult::Finished},
      {"closed early", adservice::Mode::Fill, 2, false, ShowResult::Skipped},
      {"busy", adservice::Mode::Fill, -1, true, ShowResult::Failed},
      {"offline", adservice::Mode::Offline, -1, false, ShowResult::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A second initialize does nothing, so each case needs a fresh SDK. The mode is set before
    // initialize, since the placements start loading there.
    resetSdks();
    adservice::setMode(c.mode);
    Ads::initialize("1234567", false);
    run(1.1);
    // The other ad goes up after the placement has had time to fill, so the failure comes from the
    // occupied screen and not from a missing fill.
    if (c.busy) {
      adservice::AdService::Presentation other;
      other.unit = {adservice::Network::AdMob, adservice::Kind::Interstitial, "x"};
      ASSERT_TRUE(service().present(std::move(other)));
    }
    std::vector<ShowResult> got;
    Ads::show("rewardedVideo", [&](ShowResult r) { got.push_back(r); });
    EXPECT_TRUE(got.empty()) << "never inside the call";
    if (c.closeAt > 0) {
      run(c.closeAt);
      service().closeFullScreen();
    }
    // Covers the whole 6 s of a watched video, 5 s plus 1 s until it closes; exactly one result
    // must have come by then.
    run(8);
    EXPECT_EQ(got, std::vector<ShowResult>{c.expected});
    while (service().fullScreen()) service().closeFullScreen();
    run(1);
  }
}

TEST_F(PlacementSdkTest, AShownPlacementRefills) {
  Ads::initialize("1234567", false);
  run(1.1);
  Ads::show("video");
  EXPECT_FALSE(Ads::isReady("video")) << "spent by the show";
  ASSERT_TRUE(service().fullScreen());
  EXPECT_EQ(service().fullScreen()->kind, adservice::Kind::Video);
  run(6.1);  // 5 s of video, closed 1 s later
  EXPECT_FALSE(service().fullScreen());
  // The refill starts at the close, not at the show: the ad closes at about 6 s, so at 6.1 s it is
  // still loading, and 1.1 s later, at 7.2 s, it is ready.
  EXPECT_FALSE(Ads::isReady("video"));
  run(1.1);
  EXPECT_TRUE(Ads::isReady("video"));
}

TEST_F(PlacementSdkTest, BannerShowsAtItsPositionOnceReady) {
  Ads::initialize("1234567", true);
  Ads::setBannerPosition(placement::BannerPosition::BOTTOM_RIGHT);
  Ads::showBanner("banner");
  EXPECT_TRUE(service().banners().empty()) << "not ready yet";
  run(1.1);
  Ads::showBanner("banner");
  ASSERT_EQ(service().banners().size(), 1u);
  EXPECT_EQ(service().banners()[0].position, adservice::Position::BottomRight);
  EXPECT_EQ(service().banners()[0].network, adservice::Network::Placement);
  EXPECT_TRUE(service().banners()[0].test);
  Ads::showBanner("banner");
  EXPECT_EQ(service().banners().size(), 1u) << "one banner, shown again";
  // Unlike a video, a banner is not spent by being shown.
  EXPECT_TRUE(Ads::isReady("banner"));
}

}  // namespace
