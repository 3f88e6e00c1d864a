// The AdMob adapter: what initialisation requests, show and hide of banners and the interstitial,
// banners hidden on load, the interstitial shown on load once, the rewarded video with its time
// scale and its next request, the log switch, and ads that never close.
#include <gtest/gtest.h>

#include "tests/Ovaro/Ads/AdsFixture.h"

using Ovaro::AdMob;
using Ovaro::AdType;
using tamble::testing::AdsTest;

namespace {

class AdMobTest : public AdsTest {};

// Init() is called twice on purpose: the second call must add neither requests nor log lines, so
// the list holds four requests and not eight.
TEST_F(AdMobTest, InitRequestsBothBannersTheInterstitialAndTheRewardedVideoOnce) {
  monetization();
  admobAsset();
  AdMob::Init();
  AdMob::Init();
  // The order is part of the check: it is the order in which initialisation takes its steps, which
  // the test of a failing step relies on.
  EXPECT_EQ(lines("ad_request"), (std::vector<std::string>{"banner unit-top", "banner unit-bottom",
                                                           "interstitial unit-inter", "rewarded unit-reward"}));
  EXPECT_EQ(logCount("Init admob"), 1u);
  EXPECT_EQ(logCount("<color=#0000ffff>----------AdMob---------- Initialized</color>"), 1u);
  EXPECT_EQ(logCount("<color=#ff0000ff>Request BANNER</color>"), 2u);
  EXPECT_EQ(logCount("<color=#ff0000ff>Request INTERSTITIAL!</color>"), 1u);
  EXPECT_EQ(logCount("<color=#ff0000ff>Request VIDEO REWARD!</color>"), 1u);
  EXPECT_FALSE(AdMob::bannerMiddle) << "the middle banner waits for RequestBanners()";
  run(1.1);
  EXPECT_TRUE(AdMob::interstitialAd->isLoaded());
  EXPECT_TRUE(AdMob::rewardVideoAds->isLoaded());
  EXPECT_EQ(logCount("BANNER_TOP was loaded"), 1u);
  EXPECT_EQ(logCount("BANNER_BOTTOM was loaded"), 1u);
  EXPECT_EQ(logCount("INTERTSTITIAL was loaded"), 1u);
  EXPECT_EQ(logCount("Reward video ads LOADED!"), 1u);
}

// The bad id belongs to the second step. The top banner, requested before it, keeps its handle,
// while the bottom banner, the interstitial and the rewarded video are left without one.
TEST_F(AdMobTest, AnInitialisationErrorStopsTheRemainingStepsAndIsLoggedEvenWithLoggingOff) {
  monetization().showOvaroLog = false;
  admobAsset().bannerBottomAndroid = "unit bottom";  // a space: the SDK refuses it
  AdMob::Init();
  EXPECT_TRUE(AdMob::bannerTopAd) << "the step before the error stays";
  EXPECT_FALSE(AdMob::bannerBottomAd);
  EXPECT_FALSE(AdMob::interstitialAd);
  EXPECT_FALSE(AdMob::rewardVideoAds);
  auto texts = logTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "Init admob");
  // rfind with position 0 can match only at the start, so this checks the prefix; the rest of the
  // message is the SDK's, of which only the offending id is checked.
  EXPECT_EQ(texts[2].rfind("[AdMob] Some error occured: ", 0), 0u) << texts[2];
  EXPECT_NE(texts[2].find("unit bottom"), std::string::npos);
}

TEST_F(AdMobTest, WithLoggingOffOnlyTheInitLineIsWritten) {
  monetization().showOvaroLog = false;
  admobAsset();
  AdMob::Init();
  run(1.1);
  AdMob::Show(AdType::BANNER_TOP, AdType::INTERSTITIAL);
  AdMob::Hide(AdType::INTERSTITIAL, AdType::BANNER_BOTTOM);
  // Long enough for the interstitial to close, so that the rewarded video can take the full
  // screen; the 7 s further down cover that video and its close.
  run(4);
  AdMob::ShowRewardVideo([] {});
  run(7);
  AdMob::Show(AdType::INTERSTITIAL);
  for (const std::string& t : logTexts())
    if (t.find("Initialized") == std::string::npos) {
      EXPECT_EQ(t, "Init admob");
    }
}

// The order of the kinds matters. The first banner kind ends the search for banners, so top then
// bottom shows just the top. An interstitial listed after a banner is still shown, but a banner
// listed after an interstitial is not.
TEST_F(AdMobTest, ShowAndHideServeTheFirstBannerKindAndAlwaysTheInterstitial) {
  struct Case {
    const char* name;
    bool show;
    std::vector<AdType> types;
    // The value Show() or Hide() returns: true when something was served, false for an empty list
    // and for hiding an interstitial, which cannot be done.
    bool result;
    std::vector<std::string> onScreen;  // banners afterwards
    bool interstitialShown;
  };
  const std::vector<Case> cases = {
      {"top and bottom: only the top", true, {AdType::BANNER_TOP, AdType::BANNER_BOTTOM}, true, {"unit-top"}, false},
      {"bottom", true, {AdType::BANNER_BOTTOM}, true, {"unit-bottom"}, false},
      {"top and interstitial: both", true, {AdType::BANNER_TOP, AdType::INTERSTITIAL}, true, {"unit-top"}, true},
      {"interstitial, then no banner", true, {AdType::INTERSTITIAL, AdType::BANNER_TOP}, true, {}, true},
      {"nothing asked", true, {}, false, {}, false},
      {"hide the interstitial", false, {AdType::INTERSTITIAL}, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    startAdMob();
    ASSERT_TRUE(bannersOnScreen().empty()) << "loaded banners are hidden until shown";
    bool result =
        c.show ? AdMob::Show(std::span<const AdType>(c.types)) : AdMob::Hide(std::span<const AdType>(c.types));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(bannersOnScreen(), c.onScreen);
    EXPECT_EQ(service().fullScreen().has_value(), c.interstitialShown);
    // Lets an interstitial shown by this case close before the next case starts.
    run(4);
  }
  // These are totals over the whole table, because fresh() does not clear the log. The top banner
  // is shown by the first and third cases, the bottom one by the second, and the interstitial by
  // the third and fourth.
  EXPECT_EQ(logCount("<color=#FF0000>SHOW BANNER_TOP</color>"), 2u);
  EXPECT_EQ(logCount("<color=#FF0000>SHOW BANNER_BOTTOM</color>"), 1u);
  EXPECT_EQ(logCount("<color=#FF0000>SHOW INTERSTITIAL</color>"), 2u);
  EXPECT_EQ(logCount("Can't hide INTERSTITIAL"), 1u);
}

TEST_F(AdMobTest, HideTakesTheBannerAwayAndMissingBannersWarn) {
  monetization();
  admobAsset();
  EXPECT_FALSE(AdMob::Show(AdType::BANNER_TOP)) << "before Init every handle is empty";
  EXPECT_FALSE(AdMob::Hide(AdType::BANNER_BOTTOM));
  EXPECT_FALSE(AdMob::ShowRewardVideo([] {}));
  EXPECT_EQ(logCount("BANNER wasn't loaded!\n Show failed."), 1u);
  EXPECT_EQ(logCount("BANNER wasn't loaded!\n Hide failed."), 1u);
  // One warning comes from the failed show and one from the failed hide; the rewarded video's
  // refusal adds none.
  EXPECT_EQ(log->count(engine::LogLevel::Warning), 2u);
  AdMob::Show(AdType::INTERSTITIAL);
  EXPECT_EQ(logCount("INTERSTITIAL wasn't loaded."), 1u) << "no handle: nothing after the full stop";

  // After Init() the interstitial has a handle but no ad yet, so the same message now ends with
  // the handle's description.
  AdMob::Init();
  AdMob::Show(AdType::INTERSTITIAL);
  EXPECT_EQ(logCount("INTERSTITIAL wasn't loaded.admob.InterstitialAd(unit-inter)"), 1u);
  run(1.1);
  AdMob::Show(AdType::BANNER_BOTTOM);
  EXPECT_EQ(bannersOnScreen(), std::vector<std::string>{"unit-bottom"});
  EXPECT_TRUE(AdMob::Hide(AdType::BANNER_BOTTOM, AdType::BANNER_TOP));
  EXPECT_TRUE(bannersOnScreen().empty());
  EXPECT_EQ(logCount("<color=#FF0000>HIDE BANNER_BOTTOM</color>"), 1u);
  EXPECT_EQ(logCount("<color=#FF0000>HIDE BANNER_TOP</color>"), 0u) << "the first hidden kind stops the others";
}

// The flags are set on the record before startAdMob(), which asks for the record again and gets
// the same one, so the changes hold. fresh() drops the record, so one case's flags do not reach
// the next.
TEST_F(AdMobTest, BannersAreHiddenOnLoadUnlessTheirFlagSaysOtherwise) {
  struct Case {
    bool top, bottom;
    std::vector<std::string> onScreen;
  };
  for (const Case& c : {Case{false, false, {}}, Case{true, false, {"unit-top"}}, Case{false, true, {"unit-bottom"}},
                        Case{true, true, {"unit-top", "unit-bottom"}}}) {
    SCOPED_TRACE(::testing::Message() << "top " << c.top << " bottom " << c.bottom);
    fresh();
    admobAsset().showBannerTopOnLoaded = c.top;
    admobAsset().showBannerBottomOnLoaded = c.bottom;
    startAdMob();
    EXPECT_EQ(bannersOnScreen(), c.onScreen);
  }
}

TEST_F(AdMobTest, AClosedBannerIsReplacedByAFreshRequest) {
  startAdMob();
  AdMob::Show(AdType::BANNER_BOTTOM);
  // Keeps the old handle alive so that it can still be inspected after the adapter has put a new
  // one in its place.
  auto old = AdMob::bannerBottomAd;
  ASSERT_EQ(service().banners().size(), 1u);
  service().closeBanner(service().banners()[0].id);
  frames(2);
  EXPECT_TRUE(old->isDestroyed());
  EXPECT_NE(AdMob::bannerBottomAd, old);
  EXPECT_EQ(AdMob::bannerBottomAd->position(), admob::AdPosition::Bottom);
  // Two requests come from Init(), for the top and bottom banners, and the third is the
  // replacement.
  EXPECT_EQ(countEvents("ad_request", "banner"), 3u);
}

TEST_F(AdMobTest, TheMiddleBannerLeavesTheBottomBannerAlone) {
  startAdMob();
  AdMob::Show(AdType::BANNER_BOTTOM);
  AdMob::RequestBanners();
  run(1.1);
  EXPECT_EQ(bannersOnScreen(), (std::vector<std::string>{"unit-bottom", "unit-middle"}))
      << "its load neither hides the bottom banner nor itself";
  auto bottom = AdMob::bannerBottomAd;
  // Banners are listed in the order they were created, so with the bottom one first the middle one
  // is at index 1.
  auto middleId = service().banners()[1].id;
  service().closeBanner(middleId);
  frames(2);
  EXPECT_EQ(AdMob::bannerBottomAd, bottom);
  EXPECT_FALSE(bottom->isDestroyed());
  EXPECT_EQ(AdMob::bannerMiddle->position(), admob::AdPosition::Center);
  EXPECT_EQ(AdMob::bannerMiddle->size(), admob::AdSize::SmartBanner);
}

// The flag works once: showing the first interstitial clears it on the record, so the second one
// loads and waits to be asked for.
TEST_F(AdMobTest, TheFirstInterstitialShowsOnLoadAndTheNextDoesNot) {
  admobAsset().showInstertitialOnLoaded = true;
  startAdMob();
  ASSERT_TRUE(service().fullScreen());
  EXPECT_EQ(service().fullScreen()->kind, adservice::Kind::Interstitial);
  EXPECT_FALSE(admobAsset().showInstertitialOnLoaded);
  auto first = AdMob::interstitialAd;
  run(3.1);  // closed, released, the next one requested
  EXPECT_TRUE(first->isDestroyed());
  run(1.1);
  ASSERT_TRUE(AdMob::interstitialAd->isLoaded());
  EXPECT_FALSE(service().fullScreen());
  EXPECT_EQ(countEvents("ad_show", "interstitial"), 1u);
}

TEST_F(AdMobTest, ARewardedVideoPausesTheGameFromItsRewardToItsCloseThenTheNextOneIsRequested) {
  startAdMob();
  int rewards = 0, skips = 0;
  std::vector<float> scaleAtReward;
  ASSERT_TRUE(AdMob::ShowRewardVideo([&] { ++rewards; }, [&] { ++skips; }, nullptr));
  run(4.9);
  EXPECT_EQ(timeScale(), 1) << "the video plays";
  run(0.2);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(timeScale(), 0) << "paid: the game waits for the close";
  EXPECT_EQ(logCount("Reward user: 10"), 1u);
  run(1);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(countEvents("ad_request", "rewarded"), 2u);
  // The second request finds the handlers already subscribed and says so instead of adding them
  // again.
  EXPECT_EQ(logCount("No need subscribe new event for Reward Video Ads"), 1u);
  run(1.1);
  ASSERT_TRUE(AdMob::rewardVideoAds->isLoaded());

  // The handlers were subscribed once: the second video pays once.
  ASSERT_TRUE(AdMob::ShowRewardVideo([&] { ++rewards; }));
  run(7);
  // With handlers subscribed a second time, the second video would pay twice and the count would
  // be 3.
  EXPECT_EQ(rewards, 2);
  EXPECT_EQ(skips, 0);
  EXPECT_EQ(timeScale(), 1);
}

// A refused show must not replace the stored callbacks: the one set by hand still runs, and the
// skip callback stays empty although one was passed in.
TEST_F(AdMobTest, ShowRewardVideoWithNothingLoadedKeepsTheStoredCallbacks) {
  monetization();
  admobAsset();
  bool called = false;
  AdMob::OnVideoRewarded = [&] { called = true; };
  EXPECT_FALSE(AdMob::ShowRewardVideo([] {}, [] {}, [] {}));
  AdMob::OnVideoRewarded();
  EXPECT_TRUE(called) << "the earlier callback is still stored";
  EXPECT_FALSE(AdMob::OnVideoSkipped);
}

// Every order of events the simulation can produce for a rewarded video, and none of them holds
// the game: the time scale is 1 at the end, the next video is asked for, each callback runs at most
// once and late events change nothing.
TEST_F(AdMobTest, EveryWayARewardedVideoCanEndLeavesTheGameRunning) {
  struct Case {
    const char* name;
    bool autoClose;
    double video;    // its length
    double closeAt;  // the player's close, seconds after the show; -1: none
    const char* outcome;
    bool timedOut;
  };
  // The bound is 120 s after the show. In the last case the video would end at 130 s and the
  // player closes it at 140 s, but the adapter has given up at 120 s, so the outcome is
  // "cancelled" and neither later event adds a callback. A video paid at 5 s keeps "rewarded" even
  // when the bound passes.
  const Case cases[] = {
      {"paid, then closed", true, 5, -1, "rewarded", false},
      {"closed before its end", false, 5, 2, "skipped", false},
      {"paid, never closed", false, 5, -1, "rewarded", true},
      {"paid, closed after the bound", false, 5, 150, "rewarded", true},
      {"never paid, never closed", false, 500, -1, "cancelled", true},
      {"never paid, closed after the bound", false, 130, 140, "cancelled", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    events.clear();
    adservice::setAutoClose(c.autoClose);
    service().settings().videoSeconds = c.video;
    startAdMob();
    std::vector<std::string> got;
    ASSERT_TRUE(AdMob::ShowRewardVideo([&] { got.push_back("rewarded"); }, [&] { got.push_back("skipped"); },
                                       [&] { got.push_back("cancelled"); }));
    double shownAt = world->time().realTime;
    if (c.closeAt > 0) {
      run(c.closeAt);
      // True just for the case closed at 150 s: its reward came at 5 s, so time has been stopped
      // since then, and reaching the bound does not restart it while the ad covers the game.
      if (c.closeAt > 120 && c.video < 120) {
        EXPECT_EQ(timeScale(), 0) << "past the bound, the game stays stopped under the ad still on screen";
      }
      service().closeFullScreen();
    }
    // Brings every case to 200 s after its show, well past the bound: a close at 150 s leaves 50 s
    // to run, no close leaves the full 200 s.
    run(std::max(0.0, 200 - (world->time().realTime - shownAt)));
    EXPECT_EQ(got, std::vector<std::string>{c.outcome});
    if (service().fullScreen()) {
      // Tells the two videos still on screen apart: the 5 s one has been paid and holds time at 0,
      // while the 500 s one has not been paid.
      if (c.video < 200) {
        EXPECT_EQ(timeScale(), 0) << "a paid video never closed still covers the game";
      }
      service().closeFullScreen();  // the player, at last
      run(1.5);
    }
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(countEvents("ad_timeout", "rewarded"), c.timedOut ? 1u : 0u);
    // The first request is from startAdMob(). Both the timeout and a late close could lead to the
    // next one, so a third here would mean that both had asked.
    EXPECT_EQ(countEvents("ad_request", "rewarded"), 2u) << "one next video, late close or not";
    service().closeFullScreen();
    run(1);
  }
}

// Checks both sides of the 120 s bound: at 119 s the first interstitial is still held, at 120.1 s
// it has been destroyed and its replacement requested. The old ad stays on screen until the player
// closes it.
TEST_F(AdMobTest, AnInterstitialThatNeverClosesIsReplacedAfterTheBound) {
  adservice::setAutoClose(false);
  startAdMob();
  auto first = AdMob::interstitialAd;
  ASSERT_TRUE(AdMob::Show(AdType::INTERSTITIAL));
  run(119);
  EXPECT_FALSE(first->isDestroyed());
  run(1.1);
  EXPECT_TRUE(first->isDestroyed());
  EXPECT_EQ(countEvents("ad_timeout", "interstitial"), 1u);
  EXPECT_EQ(countEvents("ad_request", "interstitial"), 2u);
  service().closeFullScreen();  // the player, at last
  run(2);
  EXPECT_EQ(countEvents("ad_request", "interstitial"), 2u) << "the late close reaches nothing";
  EXPECT_TRUE(AdMob::interstitialAd->isLoaded());
}

}  // namespace

namespace {

// Cases where loads are slow or fail. The request times are read back from the transcript, so the
// gaps between retries can be measured.
class AdMobLoadTest : public AdsTest {
 protected:
  // When the transcript has each request of `kind`.
  std::vector<double> requestTimes(const std::string& kind) const {
    std::vector<double> out;
    for (const auto& l : events)
      if (l.value("event", "") == "ad_request" && l.value("kind", "") == kind) out.push_back(l.value("t", 0.0));
    return out;
  }
};

// A banner asked for while it loads is not on screen and not reported as shown: it shows itself
// when it loads, and only then is the show written; one hidden again before its load stays hidden.
TEST_F(AdMobLoadTest, ABannerAskedForBeforeItLoadsShowsWhenItLoads) {
  // The slow mode keeps both banners unloaded at 0.5 s, leaving time to ask for one and to
  // withdraw the request for the other before either load arrives.
  adservice::setMode(adservice::Mode::Slow);
  monetization();
  admobAsset();
  AdMob::Init();
  run(0.5);
  // The refusal is not the end of the request: the adapter remembers it, and the bottom banner
  // appears on load. The top banner is asked for and then hidden, which cancels the wish.
  EXPECT_FALSE(AdMob::Show(AdType::BANNER_BOTTOM)) << "nothing is on screen yet";
  AdMob::Show(AdType::BANNER_TOP);
  AdMob::Hide(AdType::BANNER_TOP);
  EXPECT_TRUE(bannersOnScreen().empty());
  EXPECT_EQ(countEvents("ad_show", "banner"), 0u);
  EXPECT_EQ(logCount("<color=#FF0000>SHOW BANNER_BOTTOM</color>"), 0u);
  run(service().settings().slowLoadDelay + 0.2);
  EXPECT_EQ(bannersOnScreen(), std::vector<std::string>{"unit-bottom"});
  EXPECT_EQ(countEvents("ad_show", "banner"), 1u);
  EXPECT_EQ(countEvents("ad_hide", "banner"), 0u) << "the loads of the two banners hid nothing on screen";
  EXPECT_EQ(logCount("<color=#FF0000>SHOW BANNER_BOTTOM</color>"), 1u);

  // The player visits the banner's page and comes back: its replacement shows itself too.
  ASSERT_TRUE(service().closeBanner(service().banners().at(0).id));
  // The replacement is a new request and takes the slow delay again; nobody calls Show() for it,
  // so the wish to show has to carry over from the closed banner.
  run(service().settings().slowLoadDelay + 0.2);
  EXPECT_EQ(bannersOnScreen(), std::vector<std::string>{"unit-bottom"});
}

// Offline, each failed load is asked for again 2, 4, 8 and 16 s after its failure, then every 30 s;
// once the network is back the next ask fills, and the waits start from 2 s again.
TEST_F(AdMobLoadTest, AFailedLoadIsAskedForAgainLaterAndLaterUntilTheNetworkIsBack) {
  adservice::setMode(adservice::Mode::Offline);
  monetization();
  admobAsset();
  AdMob::Init();
  // The six waits checked below add up to 90 s, and each follows a load that takes its own delay
  // to fail, so 150 s leaves room for all seven requests.
  run(150);
  // A failure is reported one load delay after its request, so two requests are that delay plus
  // the wait apart: the first retry goes out at delay + 2 s.
  const double fail = service().settings().loadDelay;
  for (const char* kind : {"interstitial", "rewarded", "banner"}) {
    SCOPED_TRACE(kind);
    std::vector<double> t = requestTimes(kind);
    if (std::string(kind) == "banner") {
      // Init() asks for the top banner first, so even positions are the top banner's requests and
      // odd ones the bottom's.
      std::vector<double> top;  // the two banners keep the same rhythm; take every second request
      for (size_t i = 0; i < t.size(); i += 2) top.push_back(t[i]);
      t = top;
    }
    const std::vector<double> waits{2, 4, 8, 16, 30, 30};
    ASSERT_GE(t.size(), waits.size() + 1);
    for (size_t i = 0; i < waits.size(); ++i) EXPECT_NEAR(t[i + 1] - t[i], fail + waits[i], 0.05) << "retry " << i;
  }
  EXPECT_FALSE(AdMob::interstitialAd->isLoaded());
  adservice::setMode(adservice::Mode::Fill);
  // Covers the worst case: a request already under way may still fail, then come the longest wait
  // of 30 s and one more load delay for the ad that fills.
  run(30 + 2 * fail + 0.2);
  EXPECT_TRUE(AdMob::interstitialAd->isLoaded());
  EXPECT_TRUE(AdMob::rewardVideoAds->isLoaded());
  EXPECT_TRUE(AdMob::bannerBottomAd->isLoaded());
  // Loaded ads ask for nothing more until they are used.
  const size_t asked = requestTimes("interstitial").size();
  // Twice the longest wait, so a retry left running after the successful load would show up as an
  // extra request.
  run(60);
  EXPECT_EQ(requestTimes("interstitial").size(), asked);
}

}  // namespace
