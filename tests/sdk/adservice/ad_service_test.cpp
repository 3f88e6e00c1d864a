// The pretend ad network: fill times per mode, the order in which events reach the main thread,
// full-screen ads with their countdown, reward and close, banners on the pretend screen, and the
// transcript of a run.
#include <gtest/gtest.h>

#include <thread>

#include "engine/meta/EnumNames.h"
#include "engine/time/Clock.h"
#include "tests/sdk/adservice/AdWorld.h"

using adservice::AdService;
using adservice::Kind;
using adservice::Mode;
using adservice::Network;
using tamble::testing::AdWorld;

namespace {

// Builds on AdWorld's fixed delays: a fill takes 1 s, a video 5 s, and automatic closes come 3 s
// after an interstitial opens or 1 s after a video ends. The expected times in the tests below are
// derived from those values, so changing configure() changes them too.
class AdServiceTest : public AdWorld {
 protected:
  AdService::Unit unit(const char* id, Kind kind = Kind::Interstitial) { return {Network::AdMob, kind, id}; }
  /// Runs frames until `done` or `limit` seconds; the real time at which `done` first held, or -1.
  double timeUntil(const std::function<bool()>& done, double limit) {
    // The limit counts from now, but the result is an absolute world time, so callers that want a
    // duration subtract their own start. The condition is tested only after a frame, so at least
    // one frame runs even if it already holds.
    double end = world->time().realTime + limit;
    while (world->time().realTime < end) {
      frames(1);
      if (done()) return world->time().realTime;
    }
    return -1;
  }
};

TEST_F(AdServiceTest, FillTimeFollowsTheMode) {
  struct Case {
    Mode mode;
    double earliest;  // -1: never
  };
  for (Case c : {Case{Mode::Fill, 1.0}, Case{Mode::Slow, 20.0}, Case{Mode::Offline, -1}}) {
    SCOPED_TRACE(engine::meta::enumName(c.mode));
    adservice::setMode(c.mode);
    double start = world->time().realTime;
    bool filled = false;
    service().requestFill(unit("u"), [&] { filled = true; });
    double at = timeUntil([&] { return filled; }, 60);
    // Here -1 is both the table's mark for "never" and what timeUntil returns when its 60 s run
    // out, which is why the two can be compared exactly.
    if (c.earliest < 0) {
      EXPECT_EQ(at, -1);
    } else {
      // Due at start + delay; it reaches the game at the start of the frame after the one that passed it.
      EXPECT_GE(at - start, c.earliest);
      // The slack is two and a half frames of 1/60 s, about 0.042 s, so a Fill request must arrive
      // between 1.0 and about 1.042 s.
      EXPECT_LE(at - start, c.earliest + 2.5 / 60);
    }
  }
}

TEST_F(AdServiceTest, EventsReachTheMainThreadLaterInDueOrderThenRequestOrder) {
  std::vector<std::string> got;
  std::vector<std::thread::id> threads;
  // Makes a callback that records its label and the thread it ran on. The label is captured by
  // value because the parameter is gone once note returns, while the callback runs frames later.
  auto note = [&](const char* what) {
    return [&, what] {
      got.push_back(what);
      threads.push_back(std::this_thread::get_id());
    };
  };
  service().settings().loadDelay = 2;
  service().requestFill(unit("late"), note("late"));  // due at 2
  // Shortening the delay must not move the request already made. If "late" were timed again with 1
  // s it would be due at 1 and come before "early", and the expected order would fail.
  service().settings().loadDelay = 1;
  world->simulatedClock()->advance(0.5);
  world->frame();
  service().requestFill(unit("early"), note("early"));  // due at 1.5
  service().requestFill(unit("tie"), note("tie"));      // due at 1.5, asked after "early"
  // Shares the 1.5 s due time of "early" and "tie", so only the cancel can explain its absence
  // from the delivered list.
  AdService::Ticket gone = service().requestFill(unit("cancelled"), note("cancelled"));
  service().cancel(gone);
  // Asked for last but due at about 0.5 s, before everything else, so it must be delivered first.
  service().raise(note("raised"));  // due now
  EXPECT_TRUE(got.empty()) << "nothing is delivered inside the call that asked for it";

  // One long frame passes every due time at once: the order is still that of the due times.
  world->simulatedClock()->advance(3);
  world->frame();
  EXPECT_TRUE(got.empty()) << "handed over during this frame, delivered at the start of the next";
  world->frame();
  EXPECT_EQ(got, (std::vector<std::string>{"raised", "early", "tie", "late"}));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(service().pendingEvents(), 0u);
}

TEST_F(AdServiceTest, AnEmptyUnitIdIsNeverFilled) {
  bool filled = false;
  service().requestFill(unit(""), [&] { filled = true; });
  run(5);
  EXPECT_FALSE(filled);
  // The refusal still leaves one ad_request line. Reading its "error" field also checks that the
  // field is there, since at() throws when the key is missing.
  ASSERT_EQ(lines("ad_request", "error").size(), 1u);
}

TEST_F(AdServiceTest, InterstitialIsOnScreenUntilThePlayerClosesIt) {
  bool closed = false;
  AdService::Presentation p;
  p.unit = unit("i");
  p.onClosed = [&](bool) { closed = true; };
  ASSERT_TRUE(service().present(std::move(p)));
  auto f = service().fullScreen();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->kind, Kind::Interstitial);
  EXPECT_EQ(f->remaining, 0);

  AdService::Presentation second;
  second.unit = unit("other");
  EXPECT_FALSE(service().present(std::move(second))) << "one full-screen ad at a time";

  // Compared with 3 directly, without subtracting a start, because no frame has run in this test
  // before the ad is presented.
  double at = timeUntil([&] { return closed; }, 10);
  EXPECT_NEAR(at, 3, 3.0 / 60) << "headless runs close it after interstitialCloseAfter";
  EXPECT_FALSE(service().fullScreen());
}

TEST_F(AdServiceTest, RewardedVideoCountsDownPaysThenClosesAndAnEarlyCloseForfeitsTheReward) {
  struct Case {
    const char* name;
    double closeAt;  // when the player presses close; -1: auto-close
    bool watched;
  };
  for (Case c : {Case{"watched", -1, true}, Case{"closed early", 2, false}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    AdService::Presentation p;
    p.unit = unit("r", Kind::Rewarded);
    p.video = p.rewarded = true;
    p.onReward = [&](const adservice::Reward& r) {
      got.push_back("reward " + r.type + " " + std::to_string(int(r.amount)));
    };
    p.onClosed = [&](bool watched) { got.push_back(watched ? "closed watched" : "closed early"); };
    double start = world->time().realTime;
    ASSERT_TRUE(service().present(std::move(p)));
    run(1);
    ASSERT_TRUE(service().fullScreen());
    // One second of the 5 s video has run, leaving 4; the tolerance is slightly more than one 1/60
    // s frame.
    EXPECT_NEAR(service().fullScreen()->remaining, 4, 0.02);
    EXPECT_FALSE(service().fullScreen()->rewardEarned);
    if (c.closeAt > 0) {
      // One second has already passed, so closing at 2 s means running 1 more. That leaves about 3
      // s of video unwatched, and the reward callback must not run.
      run(c.closeAt - 1);
      EXPECT_TRUE(service().closeFullScreen());
    }
    // Waits for the close rather than the reward, since the close comes last in both cases. The
    // empty check must come first because back() on an empty vector is undefined; rfind with
    // position 0 tests for a prefix.
    double end = timeUntil([&] { return !got.empty() && got.back().rfind("closed", 0) == 0; }, 20);
    ASSERT_GT(end, 0);
    if (c.watched) {
      EXPECT_EQ(got, (std::vector<std::string>{"reward coins 10", "closed watched"}));
      EXPECT_NEAR(end - start, 6, 3.0 / 60) << "5 s of video, closed 1 s after its end";
    } else {
      EXPECT_EQ(got, (std::vector<std::string>{"closed early"}));
    }
    // Gives events still queued time to arrive while `got`, which the callbacks hold by reference,
    // is alive.
    run(1);
  }
}

TEST_F(AdServiceTest, WithoutAutoCloseAFullScreenAdStaysUntilClosed) {
  adservice::setAutoClose(false);
  bool closed = false;
  AdService::Presentation p;
  p.unit = unit("i");
  p.onClosed = [&](bool) { closed = true; };
  service().present(std::move(p));
  // Far longer than the 3 s after which auto-close would have ended the interstitial.
  run(120);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(service().fullScreen());
  EXPECT_TRUE(service().closeFullScreen());
  EXPECT_FALSE(service().closeFullScreen()) << "nothing left to close";
  // The ad leaves the screen inside closeFullScreen, but onClosed goes through the event queue:
  // one frame hands it over and the next delivers it.
  frames(2);
  EXPECT_TRUE(closed);
}

TEST_F(AdServiceTest, BannersAreOnScreenWhileLoadedAndVisible) {
  int closes = 0;
  auto id = service().addBanner({Network::AdMob, Kind::Banner, "b"}, adservice::Position::BottomCenter, {0, 50, true},
                                false, [&] { ++closes; });
  EXPECT_TRUE(service().banners().empty()) << "not loaded yet";
  // A banner that has not loaded cannot be closed. The final count of 1 also shows that this
  // refused call never reached the callback.
  EXPECT_FALSE(service().closeBanner(id));
  service().setBannerLoaded(id);
  ASSERT_EQ(service().banners().size(), 1u);
  EXPECT_EQ(service().banners()[0].position, adservice::Position::BottomCenter);
  EXPECT_TRUE(service().banners()[0].size.fullWidth);
  service().setBannerVisible(id, false);
  EXPECT_TRUE(service().banners().empty());
  service().setBannerVisible(id, true);
  EXPECT_TRUE(service().closeBanner(id));
  frames(2);
  EXPECT_EQ(closes, 1);
  service().removeBanner(id);
  EXPECT_TRUE(service().banners().empty());
  EXPECT_FALSE(service().hasBanner(id));
}

TEST_F(AdServiceTest, ModeNamesRoundTrip) {
  for (Mode m : {Mode::Fill, Mode::Slow, Mode::Offline}) EXPECT_EQ(adservice::parseMode(engine::meta::enumName(m)), m);
  EXPECT_FALSE(adservice::parseMode("sometimes"));
}

// The same script twice gives the same transcript, with every request, fill, show, reward and close.
TEST_F(AdServiceTest, SameScriptSameTranscript) {
  // Runs in its own world with its own sink, so the fixture's `events` receives nothing from it.
  // Resetting and configuring at the start of each run keeps the first from influencing the
  // second.
  auto script = [] {
    std::vector<engine::Json> lines;
    {
      engine::World fresh;  // the current world while it lives
      resetSdks();
      configure(AdService::get().settings());
      engine::Transcript::setSink([&](const engine::Json& l) { lines.push_back(l); });
      auto video = admob::RewardedVideo::instance();
      video->loadAd(admob::AdRequest::Builder().build(), "unit-r");
      auto inter = admob::InterstitialAd::create("unit-i");
      inter->loadAd(admob::AdRequest::Builder().build());
      // Both loads are due at 1 s, so 2 s covers them, and the tie is settled by request order:
      // rewarded before interstitial.
      fresh.runFor(2);
      video->show();
      // The video needs 5 s plus 1 s until it closes; it must be gone before the interstitial is
      // shown, as only one full-screen ad fits at a time.
      fresh.runFor(7);
      inter->show();
      fresh.runFor(4);
      // The sink refers to the local `lines`, so it is removed before that vector is returned.
      engine::Transcript::setSink(nullptr);
    }
    resetSdks();
    return lines;
  };
  auto first = script();
  // Compares whole JSON lines, so a difference in any field fails, not just a change in the event
  // order checked below.
  EXPECT_EQ(first, script());
  std::vector<std::string> names;
  for (auto& l : first) names.push_back(l["event"].get<std::string>() + " " + l["kind"].get<std::string>());
  EXPECT_EQ(names, (std::vector<std::string>{"ad_request rewarded", "ad_request interstitial", "ad_loaded rewarded",
                                             "ad_loaded interstitial", "ad_show rewarded", "ad_reward rewarded",
                                             "ad_close rewarded", "ad_show interstitial", "ad_close interstitial"}));
}

}  // namespace
