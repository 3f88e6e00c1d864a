// Runs without a person and the scene's start: the lane keys, the autoplay bot (it plays, loses,
// restarts and plays on, alike for a seed), the summary, the wait for the UI controller and the ads
// preference.
#include <gtest/gtest.h>

#include <filesystem>

#include "Ovaro/Ads/AdAssignment.h"
#include "Ovaro/Ads/AdMob.h"
#include "engine/app/PlatformPrefs.h"
#include "engine/app/Random.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "game/AutoplayTamble.h"
#include "game/NoteTamble.h"
#include "game/PlayRecord.h"
#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

class RunsTest : public GameTest {
 protected:
  void press(engine::Key k) {
    world->input().queue(engine::KeyEvent{k, true});
    world->input().queue(engine::KeyEvent{k, false});
    frames(1);
  }
  // The transcript as text, line by line.
  std::vector<std::string> gameLines() const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      out.push_back(e.dump());
    }
    return out;
  }
};

TEST_F(RunsTest, LaneKeysTapTheirLanesAndSpaceTapsToPlayOnlyWhenItShows) {
  press(engine::Key::Space);
  EXPECT_EQ(game().gameState, State::START) << "the tap-to-play panel is hidden at home";
  useWeeks({{100, 1000.0f, 4.0f}});
  ui().OnClick_Start();
  press(engine::Key::Space);
  ASSERT_EQ(game().gameState, State::PLAYING);

  struct Case {
    engine::Key key;
    TypeNote lane;
  } cases[] = {{engine::Key::D, TypeNote::Left},    {engine::Key::F, TypeNote::Down},
               {engine::Key::J, TypeNote::Up},      {engine::Key::K, TypeNote::Right},
               {engine::Key::Left, TypeNote::Left}, {engine::Key::Down, TypeNote::Down},
               {engine::Key::Up, TypeNote::Up},     {engine::Key::Right, TypeNote::Right}};
  for (const Case& c : cases) {
    SCOPED_TRACE(laneName(c.lane));
    // A still note on every lane's check point: the key must pass the one of its own lane.
    std::vector<engine::Ref<engine::SceneObject>> probes;
    for (int l = 0; l < kLaneCount; ++l) {
      engine::SceneObject& o = world->make("probe", &*game().noteParent);
      o.transform().setPosition(game().checkPoint(static_cast<TypeNote>(l))->transform().position());
      o.add<engine::BoxCollider2D>().setSize({1.2f, 1.0f});
      auto& n = o.add<NoteTamble>();
      n.typeNote = static_cast<TypeNote>(l);
      n.position = o.transform().position();
      n.endValue = n.duration = 1e9f;
      probes.emplace_back(&o);
    }
    events.clear();
    press(c.key);
    auto passes = named("pass");
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0]["lane"], static_cast<int>(c.lane));
    EXPECT_FALSE(passes[0].contains("noteLane"));
    for (const auto& o : probes)
      if (o.alive()) NoteTamble::Remove(*o);  // the passed one is gone already
    frames(1);
  }
}

TEST_F(RunsTest, AnAccurateBotClicksThroughTheScreensAndCompletesWeeksWithBothGrades) {
  attachAutoplay(*world, 1.0);
  run(120);
  const PlayRecord& r = world->service<PlayRecord>();
  EXPECT_GE(r.weeksCompleted, 3);
  EXPECT_EQ(r.misses, 0);
  EXPECT_EQ(r.losses, 0);
  EXPECT_GT(r.passes[0], 0);
  EXPECT_GT(r.passes[1], 0) << "some hits land on an outer ray";
  EXPECT_EQ(static_cast<size_t>(r.passed()), count("pass"));
  EXPECT_GE(r.highestWeek, 3);
}

TEST_F(RunsTest, UnderAFullScreenAdNeitherTheBotNorAScriptNorAKeyReachesTheGame) {
  // An ad that stays up (the player has not closed it yet), put on screen mid-week: the transcript
  // shows only what a person could do under it, which is nothing.
  attachAutoplay(*world, 1.0);
  script("30.5 click Left\n31 key Space\n31.5 key D\n");
  ASSERT_TRUE(runUntil([&] { return game().gameState == State::PLAYING; }, 20));
  run(5);
  adservice::setAutoClose(false);
  adservice::AdService::Presentation p;
  p.unit = {adservice::Network::AdMob, adservice::Kind::Interstitial, "test-unit"};
  ASSERT_TRUE(world->service<adservice::AdService>().present(std::move(p)));
  runUntil(30);
  auto pressed = [&] {  // a button's cue or a lane's pass cue: what a press makes heard
    size_t n = 0;
    for (const auto& e : named("cue"))
      if (e.value("key", "") != "Miss") ++n;
    return n;
  };
  const size_t passes = count("pass"), presses = pressed();
  runUntil(40);
  EXPECT_EQ(count("pass"), passes) << "no lane is tapped under the ad";
  EXPECT_EQ(pressed(), presses) << "no button is pressed under the ad";
  EXPECT_TRUE(world->service<adservice::AdService>().closeFullScreen());
  run(20);
  EXPECT_GT(count("pass"), passes) << "the bot plays on once the ad is closed";
}

TEST_F(RunsTest, AWeakBotLosesRestartsAndPlaysOn) {
  attachAutoplay(*world, 0.4);
  run(90);
  const PlayRecord& r = world->service<PlayRecord>();
  EXPECT_GE(r.losses, 2);
  EXPECT_GE(r.restarts, 2) << "the bot presses restart on the end screen";
  EXPECT_GE(r.restarts, r.losses - 1) << "and plays on after each loss (the last one may come as the run ends)";
  EXPECT_EQ(static_cast<size_t>(r.misses), count("miss"));
  const std::string summary = runSummary(*world);
  EXPECT_NE(summary.find("accuracy 0.40"), std::string::npos) << summary;
  EXPECT_NE(summary.find(std::to_string(r.losses) + ", restarts"), std::string::npos) << summary;
  EXPECT_NE(summary.find(std::to_string(r.misses) + " missed"), std::string::npos) << summary;
}

TEST_F(RunsTest, TheSameSeedPlaysTheSameGameWhetherOrNotTheUnheardSoundIsMixed) {
  auto play = [&](uint64_t seed, bool mix) {
    engine::Random::seed(seed);
    // Each play as a first launch: the progress kept by an earlier one (a best to beat) would show.
    world.reset();
    for (const auto& f : std::filesystem::directory_iterator(dataDir.path())) std::filesystem::remove_all(f.path());
    relaunch();
    auto* device = world->service<engine::AudioSystem>().headless();
    EXPECT_NE(device, nullptr);
    if (device) device->setMixUnheard(mix);
    attachAutoplay(*world, 0.7);
    run(45);
    return gameLines();
  };
  const auto a = play(7, false);
  const auto b = play(7, false);
  const auto c = play(8, false);
  const auto mixed = play(7, true);
  EXPECT_GT(a.size(), 50u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a, mixed) << "skipping the mix of sound nobody hears must change nothing the game does";
}

TEST_F(RunsTest, TheGameControllerWaitsForTheUIControllerOneSecondAtATime) {
  // A fresh scene whose UI controller starts late: the game controller logs "While" each second.
  relaunch();
  auto* uiController = world->findFirst<UIControllerTamble>();
  ASSERT_NE(uiController, nullptr);
  uiController->setEnabled(false);
  log->clear();
  run(2.5);
  auto lines = log->lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const engine::LogLine& l) { return l.text == "While"; }), 2);
  EXPECT_TRUE(GameControllerTamble::Instance.alive()) << "published before the wait";
  EXPECT_FALSE(UIControllerTamble::Instance.alive()) << "the last scene's UI controller is gone";
  EXPECT_EQ(count("screen"), 0u) << "the game has not started";
  uiController->setEnabled(true);
  run(1.0);
  EXPECT_TRUE(UIControllerTamble::Instance.alive());
  EXPECT_EQ(count("screen"), 1u);
  EXPECT_TRUE(shown(ui().homeScreen));
  // The check points now stand on the lane buttons.
  for (int l = 0; l < kLaneCount; ++l) {
    engine::Vector3 b = ui().laneButton(static_cast<TypeNote>(l))->transform().position();
    engine::Vector3 c = game().checkPoint(static_cast<TypeNote>(l))->transform().position();
    EXPECT_FLOAT_EQ(b.x, c.x);
    EXPECT_FLOAT_EQ(b.y, c.y);
    EXPECT_EQ(c.z, 0);
  }
}

TEST_F(RunsTest, EachWeekBeginsWithTheBannerOnScreen) {
  world->make("Ads").add<Ovaro::AdMobInitiator>();
  run(3);  // the banners have loaded, hidden
  auto& service = world->service<adservice::AdService>();
  ASSERT_TRUE(service.banners().empty());
  ui().OnClick_Start();
  tapToPlay();
  frames(1);
  const auto shown = service.banners();
  ASSERT_EQ(shown.size(), 1u) << "a banner during play";
  EXPECT_EQ(shown[0].position, adservice::Position::BottomCenter);
}

TEST_F(RunsTest, TheAdsPreferenceSwitchesThePacedAds) {
  for (int pref : {0, 1, 2}) {
    SCOPED_TRACE(pref);
    engine::PlatformPrefs::setInt("Is_Show_Ads", pref);
    relaunch();
    frames(1);
    EXPECT_EQ(game().IsShowAds(), pref == 1);
    EXPECT_EQ(AdAssignment::isAds, pref == 1);
  }
  game().IsShowAds(true);
  EXPECT_TRUE(AdAssignment::isAds);
}

}  // namespace
