// The ad router: trial order over the networks, its log lines and their switch, readiness, the
// rewarded video's callbacks, and the shipped configuration assets.
#include <gtest/gtest.h>

#include "engine/codec/Describe.h"
#include "tests/Ovaro/Ads/AdsFixture.h"

using Ovaro::AdMob;
using Ovaro::AdType;
using Ovaro::Monetization;
using Network = Ovaro::Monetization::AdNetwork;
using tamble::testing::AdsTest;

namespace {

class MonetizationTest : public AdsTest {
 protected:
  /// Router lines only ("Call [..." and "No network match...").
  std::vector<std::string> routerLines() const {
    std::vector<std::string> out;
    // rfind with position 0 tests for a prefix, so lines the network adapters write themselves,
    // such as the "wasn't loaded" ones, are left out. The order of the log is kept.
    for (const std::string& t : logTexts())
      if (t.rfind("Call [", 0) == 0 || t.rfind("No network match", 0) == 0) out.push_back(t);
    return out;
  }
};

// Each row sets the network list and starts some of the networks, then checks three things about
// one Show call: its return value, the single router line, and which network owns the full-screen
// ad.
TEST_F(MonetizationTest, ShowTriesTheNetworksInOrderAndNamesTheOneThatServed) {
  struct Case {
    const char* name;
    std::vector<Network> networks;
    bool placementVideoReady;
    bool admobReady;
    std::vector<AdType> types;
    bool result;
    std::string line;
    // Compared only when a row succeeds with an interstitial; in the banner and failure rows the
    // value is a filler.
    adservice::Network shownOn;  // of the full-screen ad, when one shows
  };
  const std::string ok = "Call [Show(params AdType[] types)] successful with network: ";
  // Show leaves the brackets out of its failure line, while Hide, ShowVideo and ShowRewardVideo
  // put them in. The comparison is on the exact text.
  const std::string none = "No network match with result: Show(params AdType[] types)";
  const std::vector<Case> cases = {
      {"banner skips the placement network",
       {Network::Placement, Network::Admob},
       true,
       true,
       {AdType::BANNER_BOTTOM},
       true,
       ok + "Admob",
       adservice::Network::AdMob},
      {"interstitial: placement first",
       {Network::Placement, Network::Admob},
       true,
       true,
       {AdType::INTERSTITIAL},
       true,
       ok + "Placement",
       adservice::Network::Placement},
      {"interstitial: placement not ready, then AdMob",
       {Network::Placement, Network::Admob},
       false,
       true,
       {AdType::INTERSTITIAL},
       true,
       ok + "Admob",
       adservice::Network::AdMob},
      {"nothing ready",
       {Network::Placement, Network::Admob},
       false,
       false,
       {AdType::INTERSTITIAL},
       false,
       none,
       adservice::Network::AdMob},
      {"an unknown network is skipped",
       {Network{7}, Network::Admob},
       true,
       true,
       {AdType::BANNER_TOP},
       true,
       ok + "Admob",
       adservice::Network::AdMob},
      {"an empty list serves nothing", {}, true, true, {AdType::INTERSTITIAL}, false, none, adservice::Network::AdMob},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows differ in which networks are started, so nothing started or shown by one row may carry
    // over into the next.
    fresh();
    log->clear();
    monetization().networks = c.networks;
    if (c.placementVideoReady) startPlacement();
    if (c.admobReady) startAdMob();
    // Starting the networks may log as well; from here on the log holds what Show causes.
    log->clear();
    EXPECT_EQ(Monetization::Show(std::span<const AdType>(c.types)), c.result);
    // Comparing with a list of one also proves that a network passed over on the way leaves no
    // router line. In the third row Placement fails first, yet only the Admob line appears.
    EXPECT_EQ(routerLines(), std::vector<std::string>{c.line});
    // Looking at the first type is enough because each row asks for exactly one.
    bool banner = c.types[0] != AdType::INTERSTITIAL;
    if (c.result && !banner) {
      ASSERT_TRUE(service().fullScreen());
      EXPECT_EQ(service().fullScreen()->network, c.shownOn);
    } else {
      // Reached by the banner rows, which succeed without a full-screen ad, and by the rows where
      // nothing was served.
      EXPECT_FALSE(service().fullScreen()) << "no video for a banner request";
    }
    // closeFullScreen returns true as long as it had an ad to close, so the empty loop clears them
    // all; the second that follows lets the closing play out.
    while (service().closeFullScreen()) {
    }
    run(1);
  }
}

// The router does not remove duplicates from its list. The AdMob failure line serves as the
// counter: two entries give two failed attempts.
TEST_F(MonetizationTest, ANetworkNamedTwiceIsTriedTwice) {
  monetization().networks = {Network::Admob, Network::Admob};
  admobAsset();  // not initialised: every AdMob show fails
  EXPECT_FALSE(Monetization::Show(AdType::BANNER_TOP));
  EXPECT_EQ(logCount("BANNER wasn't loaded!\n Show failed."), 2u);
  auto texts = logTexts();
  // The router reports the failure only after the whole list has been tried, so its line comes
  // after both AdMob lines.
  EXPECT_EQ(texts.back(), "No network match with result: Show(params AdType[] types)");
}

// The switch silences the lines but not the ads: the calls still return what they would with
// logging on. Both served and unserved requests are made, so the success and the failure line are
// each covered.
TEST_F(MonetizationTest, WithLoggingOffTheRouterWritesNothing) {
  startPlacement();
  startAdMob();
  monetization().showOvaroLog = false;
  log->clear();
  EXPECT_TRUE(Monetization::Show(AdType::BANNER_TOP));
  // A request without any type is served by nobody, even with both networks started.
  EXPECT_FALSE(Monetization::Show());
  Monetization::Hide(AdType::BANNER_TOP);
  Monetization::Hide(AdType::INTERSTITIAL);
  EXPECT_TRUE(Monetization::ShowVideo());
  // Looks at the whole log, not just the router lines, so the adapters must stay quiet on these
  // paths too.
  EXPECT_TRUE(logTexts().empty());
}

TEST_F(MonetizationTest, HideAndShowVideoWriteTheirOwnLines) {
  startAdMob();
  log->clear();
  Monetization::Hide(AdType::BANNER_TOP);
  // Placement does not hide banners, so with it alone in the list the same Hide call finds no
  // match.
  monetization().networks = {Network::Placement};
  Monetization::Hide(AdType::BANNER_TOP);
  // Placement was never started here, so its video is not ready. Adding Admob to the list below
  // makes the same call succeed.
  EXPECT_FALSE(Monetization::ShowVideo());
  monetization().networks = {Network::Placement, Network::Admob};
  EXPECT_TRUE(Monetization::ShowVideo());
  EXPECT_EQ(routerLines(),
            (std::vector<std::string>{"Call [Hide(params AdType[] types)] successful with network: Admob",
                                      "No network match with result: [Hide(params AdType[] types)]",
                                      "No network match with result: [ShowVideo()]",
                                      "Call [ShowVideo()] successful with network: Admob"}));
}

TEST_F(MonetizationTest, RewardVideoWithNothingReadyNeverCallsBack) {
  monetization();
  admobAsset();
  bool called = false;
  EXPECT_FALSE(Monetization::ShowRewardVideo([&] { called = true; }));
  // Gives a late callback ten seconds to turn up; the return value alone would not show that none
  // was queued.
  run(10);
  EXPECT_FALSE(called);
  EXPECT_EQ(routerLines(), std::vector<std::string>{"No network match with result: [ShowRewardVideo()]"});
}

TEST_F(MonetizationTest, RewardVideoCallbacksFollowHowThePlacementVideoEnded) {
  struct Case {
    const char* name;
    // Any value that is not positive skips the early close below.
    double closeAt;  // -1: watched to its end
    std::string expected;
  };
  for (const Case& c : {Case{"watched", -1, "completed"}, Case{"closed early", 2, "skipped"}}) {
    SCOPED_TRACE(c.name);
    fresh();
    monetization();
    startPlacement();
    std::vector<std::string> got;
    // The order is completed, skipped, cancelled. PlacementAds::ShowRewardVideo takes its
    // callbacks in another order: finished, failed, skipped.
    ASSERT_TRUE(Monetization::ShowRewardVideo([&] { got.push_back("completed"); }, [&] { got.push_back("skipped"); },
                                              [&] { got.push_back("cancelled"); }));
    if (c.closeAt > 0) {
      run(c.closeAt);
      service().closeFullScreen();
    }
    // The watched video ends by itself within these 8 seconds. The other one was closed after 2,
    // and the extra time would reveal a second callback.
    run(8);
    EXPECT_EQ(got, std::vector<std::string>{c.expected});
    EXPECT_EQ(routerLines().back(), "Call [ShowRewardVideo()] successful with network: Placement");
  }
}

// Interstitials follow `networks` and rewarded videos follow `rewardedNetWorks`. Each list is
// changed while the other stays put, so a query that read the wrong list would give the wrong
// answer.
TEST_F(MonetizationTest, AvailabilityFollowsEachListOnItsOwn) {
  monetization().rewardedNetWorks = {};
  EXPECT_FALSE(Monetization::isRewardVideoAvaiable());
  EXPECT_FALSE(Monetization::isInterstitialAvaiable());
  startAdMob();
  EXPECT_TRUE(Monetization::isInterstitialAvaiable());
  EXPECT_FALSE(Monetization::isRewardVideoAvaiable()) << "the rewarded list is empty";
  monetization().rewardedNetWorks = {Network::Admob};
  EXPECT_TRUE(Monetization::isRewardVideoAvaiable());
  // AdMob is still ready but no longer listed, and Placement is listed but not started, so nothing
  // can serve until startPlacement.
  monetization().networks = {Network::Placement};
  EXPECT_FALSE(Monetization::isInterstitialAvaiable());
  startPlacement();
  EXPECT_TRUE(Monetization::isInterstitialAvaiable());
  for (const std::string& t : routerLines()) ADD_FAILURE() << "availability writes no line: " << t;
}

TEST_F(MonetizationTest, TheShippedAssetsLoad) {
  Monetization* m = Monetization::instance().get();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->networks, (std::vector<Network>{Network::Placement, Network::Admob}));
  EXPECT_EQ(m->rewardedNetWorks, (std::vector<Network>{Network::Placement, Network::Admob}));
  EXPECT_GT(m->fullScreenTimeout, 0);
  AdMob* a = AdMob::instance().get();
  ASSERT_TRUE(a);
  for (const AdMob::Id* id : {&a->bannerTopAndroid, &a->bannerMiddleAndroid, &a->bannerBottomAndroid,
                              &a->interstitialAndroid, &a->rewardVideoAndroid, &a->bannerTopIOS, &a->bannerMiddleIOS,
                              &a->bannerBottomIOS, &a->interstitialIOS, &a->rewardVideoIOS}) {
    // Must stay an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(id->has_value());
    EXPECT_EQ(static_cast<int>((*id)->size()), AdMob::adUnitIdLength) << **id;
  }
  EXPECT_TRUE(Ovaro::PlacementAds::instance().get());
  // A network value outside the enum reads as itself, to be skipped.
  engine::meta::ReadContext ctx;
  // Starts from a real network, so that finding 7 afterwards proves the read wrote the value.
  Network n = Network::Placement;
  engine::meta::Codec<Network>::read(n, engine::Json(7), ctx);
  EXPECT_EQ(static_cast<int>(n), 7);
  // Numbers pass unchecked, but an unknown name is a data error. The router copes with the odd
  // number by skipping it, as the Network{7} row above shows.
  EXPECT_THROW(engine::meta::Codec<Network>::read(n, engine::Json("Facebook"), ctx), engine::DataError);
}

}  // namespace
