// The placement network's banner component and its video adapter.
#include <gtest/gtest.h>

#include "Ovaro/Ads/AdsInitiator.h"
#include "tests/Ovaro/Ads/AdsFixture.h"

using Ovaro::PlacementAds;
using tamble::testing::AdsTest;

namespace {

class PlacementAdsTest : public AdsTest {
 protected:
  // Adds the component and fills in its fields. Its start step runs in the next frame, so callers
  // can still change the fields until they step the world.
  PlacementBannerAds& banner(bool noBanner = false, const char* name = "Banner") {
    engine::SceneObject& o = world->make(name);
    auto& b = o.add<PlacementBannerAds>();
    b.gameIDAndroid = "5550101";
    b.testMode = true;
    b.noBanner = noBanner;
    b.bannerPosition = placement::BannerPosition::BOTTOM_CENTER;
    return b;
  }
  /// Real time at which "Show banner" was first written, running up to `limit` seconds; -1: never.
  double shownAt(double limit) {
    double end = world->time().realTime + limit;
    while (world->time().realTime < end) {
      // Checked before each frame, so a line that is already there returns the current time
      // without moving the clock. The result is exact to one frame.
      if (logCount("Show banner") > 0) return world->time().realTime;
      frames(1);
    }
    // The last frame may write the line just as the limit is reached, hence one more look after
    // the loop.
    return logCount("Show banner") > 0 ? world->time().realTime : -1;
  }
};

TEST_F(PlacementAdsTest, TheSceneStartInitialisesTheNetworkAndPollsUntilTheBannerIsReady) {
  service().settings().loadDelay = 1.2;
  banner();
  frames(1);  // the start step
  ASSERT_TRUE(placement::Ads::isInitialized());
  EXPECT_EQ(placement::Ads::gameId(), "5550101");
  double start = world->time().realTime;
  // Ready 1.2 s after the start: the polls at 0, 0.5 and 1.0 find nothing, the one at 1.5 shows it.
  double at = shownAt(3);
  // The tolerance is 0.025 s, far less than the 0.5 s between polls, so showing one poll early or
  // late fails.
  EXPECT_NEAR(at - start, 1.5, 1.5 / 60);
  ASSERT_EQ(service().banners().size(), 1u);
  EXPECT_EQ(service().banners()[0].position, adservice::Position::BottomCenter);
  EXPECT_TRUE(service().banners()[0].test);
  // Long enough for ten more polls, had the routine kept running.
  run(5);
  EXPECT_EQ(logCount("Show banner"), 1u) << "the routine ends once it has shown the banner";
}

TEST_F(PlacementAdsTest, TheBannerRoutinePollsInRealTimeWhileTheGameIsPaused) {
  service().settings().loadDelay = 1.2;
  // Game time now stands still, so a wait measured in game time would never end. The banner must
  // still appear after the same 1.5 s of real time.
  engine::Time::setTimeScale(0);
  banner();
  frames(1);
  double start = world->time().realTime;
  EXPECT_NEAR(shownAt(3) - start, 1.5, 1.5 / 60);
}

TEST_F(PlacementAdsTest, AReadyBannerShowsInTheFrameOfTheStart) {
  startPlacement();
  banner();
  // Adding the component shows nothing by itself; the start step in the next frame does, without
  // waiting for a poll.
  EXPECT_EQ(logCount("Show banner"), 0u);
  frames(1);
  EXPECT_EQ(logCount("Show banner"), 1u);
  EXPECT_EQ(service().banners().size(), 1u);
}

// Both ways of asking are covered: the method on the component and the static RequestBanner, which
// has to find the component through the shared instance. The lambdas capture nothing, so they
// convert to the plain function pointer in Case.
TEST_F(PlacementAdsTest, NoBannerStartsTheNetworkButNoRoutineUntilAsked) {
  struct Case {
    const char* name;
    void (*ask)(PlacementBannerAds&);
  };
  const Case cases[] = {
      {"ShowBannerPlacement", [](PlacementBannerAds& b) { b.ShowBannerPlacement(); }},
      {"RequestBanner", [](PlacementBannerAds&) { PlacementBannerAds::RequestBanner(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    log->clear();
    PlacementBannerAds& b = banner(true, c.name);
    run(3);
    EXPECT_TRUE(placement::Ads::isInitialized());
    EXPECT_EQ(logCount("Show banner"), 0u);
    EXPECT_TRUE(service().banners().empty());
    c.ask(b);
    EXPECT_EQ(logCount("Show banner"), 1u) << "ready by now: shown at once";
    // The row takes its own banner away, because a later copy removes itself while the first one
    // is alive.
    world->destroy(b.sceneObject());
    frames(1);
  }
}

TEST_F(PlacementAdsTest, ALaterCopyRemovesItselfAndTheFirstOneKeepsServing) {
  PlacementBannerAds& first = banner(true, "First");
  // A Ref can be asked whether its object is still alive; a plain reference would dangle once the
  // copy has removed itself.
  engine::Ref<PlacementBannerAds> second(&banner(true, "Second"));
  // The first component holds the instance before any frame has run, and adding a second does not
  // take it over.
  EXPECT_EQ(PlacementBannerAds::instance.get(), &first);
  frames(1);
  EXPECT_FALSE(second.alive());
  // Gives the network time to load, so that the request shows the banner at once.
  run(1.5);
  PlacementBannerAds::RequestBanner();
  EXPECT_EQ(logCount("Show banner"), 1u);
}

TEST_F(PlacementAdsTest, TheInitiatorInitialisesTheAdapterOnceWhenItsSceneStarts) {
  world->make("Ads").add<Ovaro::PlacementAdsInitiator>();
  // A second initiator in the same scene must not initialise the adapter again: one line is
  // expected from the two.
  world->make("Ads again").add<Ovaro::PlacementAdsInitiator>();
  EXPECT_EQ(logCount("<color=#0000ffff>----------PlacementAds---------- Initialized</color>"), 0u);
  frames(2);
  EXPECT_EQ(logCount("<color=#0000ffff>----------PlacementAds---------- Initialized</color>"), 1u);
}

TEST_F(PlacementAdsTest, TheVideoAdapterShowsItsPlacementsWhenReady) {
  EXPECT_FALSE(PlacementAds::isVideoAvaiable());
  EXPECT_FALSE(PlacementAds::ShowVideo());
  EXPECT_FALSE(PlacementAds::ShowRewardVideo([] {}));
  startPlacement();
  EXPECT_TRUE(PlacementAds::isVideoAvaiable());
  EXPECT_TRUE(PlacementAds::isRewardVideoAvaiable());
  EXPECT_TRUE(PlacementAds::ShowVideo());
  ASSERT_TRUE(service().fullScreen());
  EXPECT_EQ(service().fullScreen()->unit, "video");
  // The video now on screen makes the placement unavailable until it is gone.
  EXPECT_FALSE(PlacementAds::isVideoAvaiable());
}

TEST_F(PlacementAdsTest, ARewardedPlacementRunsExactlyOneCallbackForEachWayItEnds) {
  struct Case {
    const char* name;
    bool autoClose;
    bool busy;       // another full-screen ad is up
    double closeAt;  // -1: none
    std::string expected;
  };
  // The last two rows pin down the adapter's waiting limit. An ad still open when it runs out
  // counts as failed, and closing it at 150 s comes too late to turn that into "skipped".
  const Case cases[] = {
      {"watched", true, false, -1, "finished"},
      {"closed early", false, false, 2, "skipped"},
      {"refused", true, true, -1, "failed"},
      {"never closed", false, false, -1, "failed"},
      {"closed after the bound", false, false, 150, "failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    adservice::setAutoClose(c.autoClose);
    monetization();
    startPlacement();
    if (c.busy) {
      // The plain video occupies the screen. The rewarded call below still returns true, since the
      // refusal is reported through the failed callback and not by the return value.
      ASSERT_TRUE(PlacementAds::ShowVideo());
    }
    std::vector<std::string> got;
    ASSERT_TRUE(PlacementAds::ShowRewardVideo([&] { got.push_back("finished"); }, [&] { got.push_back("failed"); },
                                              [&] { got.push_back("skipped"); }));
    if (c.closeAt > 0) {
      run(c.closeAt);
      while (service().closeFullScreen()) {
      }
    }
    // Runs well past the waiting limit, so an ad that nobody closes has been given up by now.
    run(200);
    EXPECT_EQ(got, std::vector<std::string>{c.expected});
    // Closes whatever is still open. In the "never closed" row this produces a result after the
    // failure was already reported, and it must not run a second callback.
    while (service().closeFullScreen()) {
    }
    run(1);
    EXPECT_EQ(got.size(), 1u) << "a late result changes nothing";
  }
}

}  // namespace
