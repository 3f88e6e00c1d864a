// The whole launch on the shipped scenes, as the program runs it: the loader with its policy popup,
// the home scene with its settings and demo button, the demo scene and the way back.
#include "Ovaro/Ads/AdAssignment.h"
#include "Ovaro/Ads/AdMob.h"
#include "Ovaro/Ads/AdWatch.h"
#include "Ovaro/Ads/Monetization.h"
#include "Ovaro/Ads/PlacementAds.h"
#include "Ovaro/Ads/PlacementBannerAds.h"
#include "Ovaro/Native/Vibration.h"
#include "Ovaro/Pool/Pool.h"
#include "Ovaro/Pool/PoolManager.h"
#include "app/PolicyAutoplay.h"
#include "backends/headless/Headless.h"
#include "engine/core/ProcessState.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "sdk/admob/AdMob.h"
#include "sdk/adservice/AdService.h"
#include "sdk/placement/Placement.h"
#include "tests/app/AppTest.h"

namespace tamble::testing {
namespace {

using Ovaro::Audio;

class LaunchTest : public AppTest {
 protected:
  LaunchTest() { forgetServices(); }
  ~LaunchTest() override {
    world.reset();
    forgetServices();
  }
  static void forgetServices() { engine::resetProcessState(); }
  /// As the program starts: the build list, its first scene.
  void launch() { backends::startWorld(*world, {}); }
  void secondLaunch() {
    relaunch();
    forgetServices();
    transcript.clear();
    launch();
  }
  std::string active() { return world->activeScene().name; }
  bool shown(const std::string& name) {
    engine::SceneObject* o = find(name);
    return o && o->activeInScene();
  }
  /// Runs until the popup shows and accepts it.
  void accept() {
    run(2.1);
    ASSERT_TRUE(shown("Policy Popup"));
    ASSERT_TRUE(click("Accept Button"));
  }
  size_t adsShown() const {
    size_t n = 0;
    for (const auto& l : transcript)
      if (l.value("event", "") == "ad_show" && !l.contains("refused") && l.value("kind", "") != "banner") ++n;
    return n;
  }
};

TEST_F(LaunchTest, TheFirstLaunchAsksOnceAndLaterLaunchesGoStraightHome) {
  launch();
  EXPECT_EQ(active(), "Loader");
  frames(1);
  EXPECT_FALSE(shown("Policy Popup"));
  EXPECT_TRUE(shown("Splash Title"));
  run(1.8);
  EXPECT_FALSE(shown("Policy Popup")) << "nothing before the delay";
  EXPECT_FALSE(find("Splash Sparkle")) << "the effect removed itself once played";
  run(0.3);
  EXPECT_TRUE(shown("Policy Popup"));

  ASSERT_TRUE(click("Policy Button"));
  EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://tamble.example/privacy"});
  EXPECT_TRUE(shown("Policy Popup")) << "reading the policy keeps the popup open";

  ASSERT_TRUE(click("Accept Button"));
  EXPECT_FALSE(shown("Policy Popup"));
  run(1.9);
  EXPECT_EQ(active(), "Loader");
  run(0.2);
  EXPECT_EQ(active(), "MHome");
  run(1.5);  // the game's start routine opens the home screen
  EXPECT_TRUE(shown("Start Button"));
  EXPECT_FALSE(find("Demo Button")) << "the framework demo is a developer's scene, not a home button";
  EXPECT_EQ(events("scene"), (std::vector<std::string>{"Loader", "MHome"}));
  EXPECT_TRUE(Loader::instance.alive());
  EXPECT_TRUE(Audio::soundEffect.alive()) << "the loader scene's initiators live on";
  EXPECT_EQ(log->count(engine::LogLevel::Error), 0u);

  secondLaunch();
  run(2.1);
  EXPECT_EQ(active(), "MHome");
  EXPECT_TRUE(events("screen").empty() || events("screen").front() != "Policy Popup");
  EXPECT_EQ(events("scene"), (std::vector<std::string>{"Loader", "MHome"}));
}

TEST_F(LaunchTest, WithoutAnAcceptanceTheLoaderKeepsAsking) {
  launch();
  run(2.1);
  ASSERT_TRUE(shown("Policy Popup"));
  secondLaunch();  // quit without accepting
  run(2.1);
  EXPECT_TRUE(shown("Policy Popup"));
  EXPECT_EQ(active(), "Loader");
}

TEST_F(LaunchTest, TheHomeScreenOffersSettingsAndADeveloperKeyLeadsToTheDemoAndBack) {
  launch();
  accept();
  run(3.5);
  ASSERT_EQ(active(), "MHome");

  ASSERT_TRUE(click("Settings Button"));
  EXPECT_TRUE(shown("Settings Panel"));
  frames(1);  // its buttons start
  EXPECT_EQ(find("Sound Toggle State")->get<engine::ui::Text>()->text, "On");
  ASSERT_TRUE(click("Sound Toggle"));
  EXPECT_FALSE(Audio::Data::instance().enableSound);
  EXPECT_TRUE(Audio::soundEffect->mute());
  EXPECT_EQ(find("Sound Toggle State")->get<engine::ui::Text>()->text, "Off");
  ASSERT_TRUE(click("Music Toggle"));
  EXPECT_TRUE(Audio::backgroundMusic->mute());
  EXPECT_EQ(find("Music Toggle State")->get<engine::ui::Text>()->text, "Off");
  ASSERT_TRUE(click("Close Button"));
  EXPECT_FALSE(shown("Settings Panel"));
  EXPECT_TRUE(shown("Start Button"));

  run(31 - world->time().realTime);  // past the first ad interval
  EXPECT_FALSE(shown("Home Button")) << "home has no way home";
  auto pressF2 = [this] {
    world->input().queue(engine::KeyEvent{engine::Key::F2, true});  // the developers' key
    world->input().queue(engine::KeyEvent{engine::Key::F2, false});
  };
  pressF2();
  run(10);
  EXPECT_EQ(active(), "FrameworkDemo");
  EXPECT_TRUE(shown("Home Button"));

  ASSERT_TRUE(click("Home Button"));
  frames(1);
  EXPECT_EQ(active(), "MHome");
  frames(1);
  EXPECT_FALSE(shown("Home Button"));
  pressF2();
  run(10);
  ASSERT_EQ(active(), "FrameworkDemo");
  world->input().queue(engine::KeyEvent{engine::Key::Escape, true});  // the phone's back key
  world->input().queue(engine::KeyEvent{engine::Key::Escape, false});
  frames(2);
  EXPECT_EQ(active(), "MHome");
  EXPECT_EQ(events("scene"),
            (std::vector<std::string>{"Loader", "MHome", "FrameworkDemo", "MHome", "FrameworkDemo", "MHome"}));
  run(1.5);
  EXPECT_EQ(find("Sound Toggle State")->get<engine::ui::Text>()->text, "Off") << "the switches hold";
  EXPECT_TRUE(Audio::backgroundMusic->mute());

  secondLaunch();
  EXPECT_TRUE(Audio::backgroundMusic->mute()) << "stored switches apply from the first frame of the next launch";
  EXPECT_TRUE(Audio::soundEffect->mute());
}

TEST_F(LaunchTest, TheGameplayCameraFitsTallPhones) {
  struct Case {
    int width, height;
    float size;
  };
  for (Case c : {Case{1080, 1920, 10}, Case{1080, 2340, 12.2f}, Case{1080, 2400, 12.5f}, Case{1536, 2048, 10}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    secondLaunch();
    engine::Screen::setSize(c.width, c.height);
    if (c.width == 1080 && c.height == 1920) {
      run(2.1);
      ASSERT_TRUE(click("Accept Button"));
    }
    run(2.2);
    ASSERT_EQ(active(), "MHome");
    // The fitted view, widened by the band the bottom banner (50 dp, 360 dp across) keeps.
    const float band = AdAssignment::BannerBandPixels();
    EXPECT_FLOAT_EQ(band, 50.0f * static_cast<float>(c.width) / 360);
    const auto h = static_cast<float>(c.height);
    EXPECT_FLOAT_EQ(find("Main Camera")->get<engine::Camera>()->orthographicSize, c.size * h / (h - band));
  }
}

// The player leaves the notes alone: the week is lost and the end screen offers a restart.
void pressKey(engine::World& world, engine::Key key) {
  world.input().queue(engine::KeyEvent{key, true});
  world.input().queue(engine::KeyEvent{key, false});
}

// A phone that starts offline shows no ad while the network is down; once it is back, the next
// break shows a full-screen ad, and pacing never shows the rewarded video.
TEST_F(LaunchTest, AdsComeBackWithTheNetwork) {
  adservice::setMode(adservice::Mode::Offline);
  launch();
  accept();
  run(3.5);
  ASSERT_TRUE(click("Start Button"));
  auto loseAWeek = [this] {
    run(0.5);
    pressKey(*world, engine::Key::Space);  // tap to play
    run(15);
    ASSERT_TRUE(shown("End Game Screen")) << "the week is lost";
  };
  auto restart = [this] {
    pressKey(*world, engine::Key::Enter);  // the end screen's restart
    frames(2);
  };
  loseAWeek();
  run(60 - world->time().realTime);
  restart();
  EXPECT_EQ(adsShown(), 0u) << "offline for a minute";
  adservice::setMode(adservice::Mode::Fill);
  loseAWeek();
  run(20);  // the next retry falls within 30 s of the network's return
  restart();
  EXPECT_EQ(adsShown(), 1u);
  for (const auto& l : transcript) {
    if (l.value("event", "") == "ad_show") {
      EXPECT_NE(l.value("kind", ""), "rewarded") << l.dump();
    }
  }
}

// On a slow network the banner that play asks for comes when it has loaded and is not hidden.
TEST_F(LaunchTest, ABannerAskedForOnASlowNetworkShowsWhenItLoads) {
  adservice::setMode(adservice::Mode::Slow);
  launch();
  accept();
  run(3.5);
  ASSERT_TRUE(click("Start Button"));
  run(0.5);
  pressKey(*world, engine::Key::Space);
  run(1);
  EXPECT_TRUE(adservice::AdService::get().banners().empty()) << "still loading";
  run(adservice::AdService::get().settings().slowLoadDelay);
  std::vector<std::string> seen;
  for (const auto& l : transcript)
    if (l.value("kind", "") == "banner" && (l.value("event", "") == "ad_show" || l.value("event", "") == "ad_hide"))
      seen.push_back(l.value("event", "") + " " + l.value("position", ""));
  EXPECT_EQ(seen, std::vector<std::string>{"ad_show bottom"});
  ASSERT_EQ(adservice::AdService::get().banners().size(), 1u);
}

TEST_F(LaunchTest, AnAutoplayedRunAcceptsThePolicyAsAPersonWould) {
  launch();
  tamble::app::attachPolicyAutoplay(*world);
  run(2.1 + 0.5);
  EXPECT_TRUE(shown("Policy Popup")) << "a moment to read it";
  run(0.4);
  EXPECT_FALSE(shown("Policy Popup"));
  EXPECT_TRUE(Loader::Data::instance().isPolicyAccepted);
  run(2.1);
  EXPECT_EQ(active(), "MHome");
}

}  // namespace
}  // namespace tamble::testing
