// The simulated AdMob SDK: banner views, interstitials and the shared rewarded video over the
// pretend network, and its events.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/sdk/adservice/AdWorld.h"

using adservice::Kind;
using tamble::testing::AdWorld;

namespace {

// The base fixture resets the SDKs and fixes the delays for every test, so the run() times below
// are chosen against a 1 s load, a 5 s video, and closes 3 s after an interstitial shows or 1 s
// after a video ends.
class AdMobSdkTest : public AdWorld {
 protected:
  admob::AdRequest request = admob::AdRequest::Builder().build();
};

TEST_F(AdMobSdkTest, BannerAppearsWhenLoadedAndFollowsShowHideAndDestroy) {
  auto banner = admob::BannerView::create("unit-b", admob::AdSize::Leaderboard, admob::AdPosition::Bottom);
  int loads = 0;
  banner->OnAdLoaded.subscribe([&] { ++loads; });
  banner->loadAd(request);
  // loadAd() only starts the load; the banner is on screen once the 1 s delay has passed, which
  // run(1.1) crosses.
  EXPECT_TRUE(service().banners().empty());
  run(1.1);
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(service().banners().size(), 1u) << "a loaded banner is visible until hidden";
  auto on = service().banners()[0];
  EXPECT_EQ(on.position, adservice::Position::BottomCenter);
  EXPECT_EQ(on.size.width, 728);
  EXPECT_EQ(on.size.height, 90);
  EXPECT_EQ(on.unit, "unit-b");

  banner->hide();
  EXPECT_TRUE(service().banners().empty());
  banner->show();
  EXPECT_EQ(service().banners().size(), 1u);
  banner->destroy();
  EXPECT_TRUE(service().banners().empty());
  // The 2 s wait is longer than a load takes, so an unchanged count means the load never happened,
  // not that it is still pending.
  banner->loadAd(request);
  run(2);
  EXPECT_EQ(loads, 1) << "a destroyed banner loads and raises nothing";
}

TEST_F(AdMobSdkTest, BannerDestroyedBeforeItsFillRaisesNothing) {
  auto banner = admob::BannerView::create("unit-b", admob::AdSize::Banner, admob::AdPosition::Top);
  int loads = 0;
  banner->OnAdLoaded.subscribe([&] { ++loads; });
  banner->loadAd(request);
  // Half of the 1 s load has passed, so destroy() arrives while the fill is still pending and has
  // to cancel its event.
  run(0.5);
  banner->destroy();
  run(2);
  EXPECT_EQ(loads, 0);
  // A banner dropped without destroy() leaves the screen too.
  auto other = admob::BannerView::create("unit-c", admob::AdSize::Banner, admob::AdPosition::Top);
  other->loadAd(request);
  run(1.1);
  EXPECT_EQ(service().banners().size(), 1u);
  // Letting go of the test's pointer is enough to take the banner off the screen, so code that
  // wants a banner to stay must keep hold of it.
  other.reset();
  EXPECT_TRUE(service().banners().empty());
}

TEST_F(AdMobSdkTest, BannerClosedWhenThePlayerComesBackFromItsPage) {
  auto banner = admob::BannerView::create("unit-b", admob::AdSize::SmartBanner, admob::AdPosition::Top);
  int closes = 0;
  banner->OnAdClosed.subscribe([&] { ++closes; });
  banner->loadAd(request);
  run(1.1);
  ASSERT_EQ(service().banners().size(), 1u);
  EXPECT_TRUE(service().banners()[0].size.fullWidth);
  // The close is made through the ad service, as the player's return would be, and OnAdClosed is
  // checked after two more frames.
  EXPECT_TRUE(service().closeBanner(service().banners()[0].id));
  frames(2);
  EXPECT_EQ(closes, 1);
}

TEST_F(AdMobSdkTest, InterstitialIsSpentByItsShowAndClosesLater) {
  auto ad = admob::InterstitialAd::create("unit-i");
  std::vector<std::string> got;
  ad->OnAdLoaded.subscribe([&] { got.push_back("loaded"); });
  ad->OnAdClosed.subscribe([&] { got.push_back("closed"); });
  // A show before the load is ignored and not remembered: after the later fill, the ad still needs
  // its own show().
  ad->show();
  EXPECT_FALSE(service().fullScreen()) << "not loaded: nothing shows";
  ad->loadAd(request);
  EXPECT_FALSE(ad->isLoaded());
  run(1.1);
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  // The ad is spent as soon as it is shown, not when it closes, so another show needs another
  // loadAd().
  EXPECT_FALSE(ad->isLoaded());
  ASSERT_TRUE(service().fullScreen());
  EXPECT_EQ(service().fullScreen()->kind, Kind::Interstitial);
  // Just past the 3 s after which the network closes an interstitial by itself.
  run(3.1);
  EXPECT_EQ(got, (std::vector<std::string>{"loaded", "closed"}));
  EXPECT_EQ(ad->toString(), "admob.InterstitialAd(unit-i)");
}

TEST_F(AdMobSdkTest, RewardedVideoIsSharedAndPaysBeforeItCloses) {
  // There is one video object for all callers, so handlers subscribed here stay attached through
  // later loads; the second half of the test relies on that.
  auto video = admob::RewardedVideo::instance();
  EXPECT_EQ(video, admob::RewardedVideo::instance());
  std::vector<std::string> got;
  video->OnAdLoaded.subscribe([&] { got.push_back("loaded"); });
  video->OnAdRewarded.subscribe(
      [&](const admob::Reward& r) { got.push_back("rewarded " + r.Type + " " + std::to_string(int(r.Amount))); });
  video->OnAdClosed.subscribe([&] { got.push_back("closed"); });
  video->loadAd(request, "unit-r");
  run(1.1);
  ASSERT_TRUE(video->isLoaded());
  video->show();
  EXPECT_FALSE(video->isLoaded());
  // The video lasts 5 s and closes 1 s later, so 7 s covers both the reward and the close, in that
  // order.
  run(7);
  EXPECT_EQ(got, (std::vector<std::string>{"loaded", "rewarded coins 10", "closed"}));

  // Closed before the end: no reward.
  got.clear();
  video->loadAd(request, "unit-r");
  run(1.1);
  video->show();
  // Only 1 s of the 5 s video has played when it is closed, so the reward is not yet earned.
  run(1);
  service().closeFullScreen();
  run(1);
  EXPECT_EQ(got, (std::vector<std::string>{"loaded", "closed"}));
}

TEST_F(AdMobSdkTest, AnotherLoadReplacesTheOneRunning) {
  auto video = admob::RewardedVideo::instance();
  int loads = 0;
  video->OnAdLoaded.subscribe([&] { ++loads; });
  video->loadAd(request, "unit-r");
  run(0.5);
  video->loadAd(request, "unit-r");
  // At 1.2 s the first load would have filled at 1.0 s, but the second, started at 0.5 s, is not
  // due until 1.5 s. The next wait ends at 1.7 s, and a single load is counted.
  run(0.7);
  EXPECT_EQ(loads, 0) << "the first fill was dropped";
  run(0.5);
  EXPECT_EQ(loads, 1);
}

TEST_F(AdMobSdkTest, MalformedUnitIdsAreRejected) {
  EXPECT_THROW(admob::BannerView::create("unit b", admob::AdSize::Banner, admob::AdPosition::Top),
               std::invalid_argument);
  EXPECT_THROW(admob::InterstitialAd::create("unit\ni"), std::invalid_argument);
  // The shared video gets its unit with loadAd(), so its id is checked there, while banners and
  // interstitials are checked at creation.
  EXPECT_THROW(admob::RewardedVideo::instance()->loadAd(request, "unit r"), std::invalid_argument);
  EXPECT_NO_THROW(admob::InterstitialAd::create("")) << "an empty id is accepted and simply never filled";
}

// A plain function cannot capture a local, so its count lives in a global, which the test sets to
// 0 before use.
int g_calls = 0;
void countCall() { ++g_calls; }

TEST_F(AdMobSdkTest, EventHandlersComeAndGoByFunctionOrToken) {
  admob::Event<> e;
  g_calls = 0;
  // Adding the same function twice keeps both entries, so the first raise calls it twice. Removing
  // it once leaves one entry, which brings the total to 3.
  e.add(&countCall);
  e.add(&countCall);
  int lambdaCalls = 0;
  auto token = e.subscribe([&] { ++lambdaCalls; });
  e.raise();
  EXPECT_EQ(g_calls, 2);
  e.remove(&countCall);  // one add, one remove
  e.unsubscribe(token);
  e.raise();
  EXPECT_EQ(g_calls, 3);
  EXPECT_EQ(lambdaCalls, 1);

  // A handler may remove the others while the event runs: this raise still calls every one of them.
  admob::Event<> f;
  int seen = 0;
  // The first handler empties the list in the middle of the raise; the second is still called, so
  // seen reaches 2 although no handlers remain afterwards.
  f.subscribe([&] {
    ++seen;
    f.clear();
  });
  f.subscribe([&] { ++seen; });
  f.raise();
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(f.count(), 0u);
}

}  // namespace
