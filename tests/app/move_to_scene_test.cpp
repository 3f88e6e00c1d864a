// Scene moves: home at once; a background load behind the segmented panel with an ad request at
// its start; refused moves; the scene manager.
#include "Ovaro/Ads/AdAssignment.h"
#include "Ovaro/Ads/AdMob.h"
#include "Ovaro/Ads/Monetization.h"
#include "Ovaro/Audio/AudioInitiator.h"
#include "app/LoadingPanel.h"
#include "app/SceneManager.h"
#include "engine/core/ProcessState.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Image.h"
#include "sdk/admob/AdMob.h"
#include "sdk/adservice/AdService.h"
#include "tests/app/AppTest.h"

namespace tamble::testing {
namespace {

using engine::Json;

// Builds the JSON for one clickable object. kind is stored in the mover's "scene" field, where the
// tests below use 0 for a Home move and 1 for a move by build index; index is stored whatever the
// kind. The panel is a reference by id, so the scene holding the button must also contain an
// object with the id "panel".
Json button(const std::string& name, int kind, int index) {
  return {{"name", name},
          {"components",
           {{{"type", "Image"}},
            {{"type", "Button"}},
            {{"type", "Zorvik.MoveToScene"},
             {"fields", {{"scene", kind}, {"sceneToLoad", index}, {"loadingPanel", {{"ref", "panel"}}}}}}}}};
}

// Home Button names index 2 although its kind is 0, which lets a test show that the index is
// ignored for Home moves. Nowhere Button names 7, beyond the three scenes of the fixture. The
// panel starts inactive, so finding it active later proves that a move switched it on.
Json startScene() {
  Json canvas = {{"name", "Canvas"},
                 {"components", {{{"type", "Canvas"}}}},
                 {"children",
                  {button("Home Button", 0, 2), button("Demo Button", 1, 2), button("Nowhere Button", 1, 7),
                   Json::parse(R"({"id": "panel", "name": "Loading Panel", "active": false, "components": [
                     {"type": "LoadingPanel", "fields": {"load": {"ref": "bar"}, "load1": {"ref": "s1"},
                       "load2": {"ref": "s2"}, "load3": {"ref": "s3"}}}], "children": [
                     {"id": "bar", "name": "Bar", "components": [{"type": "Image"}]},
                     {"id": "s1", "name": "Segment 1", "components": [{"type": "Image"}]},
                     {"id": "s2", "name": "Segment 2", "components": [{"type": "Image"}]},
                     {"id": "s3", "name": "Segment 3", "components": [{"type": "Image"}]}]})")}}};
  return Json::array({{{"name", "Audio"}, {"components", {{{"type", "Ovaro.AudioInitiator"}}}}},
                      {{"name", "AdMob"}, {"components", {{{"type", "Ovaro.AdMobInitiator"}}}}},
                      canvas});
}

// Big enough to build over several frames.
Json farScene() {
  Json objects = Json::array();
  for (int i = 0; i < 300; ++i) objects.push_back({{"name", "Rock " + std::to_string(i)}});
  return objects;
}

class MoverTest : public AppTest {
 protected:
  MoverTest() {
    resetAds();  // the pretend network runs on its shipped settings
    // The order here sets the build indexes that the buttons and LoadScene use: Start is 0, MHome
    // is 1 and Far is 2. Reordering the list changes where every index leads.
    useScenes({{"Start", startScene()}, {"MHome", Json::parse(R"([{"name": "Home Marker"}])")}, {"Far", farScene()}});
    engine::SceneLoader::of(*world).loadNow(0);
    frames(1);
  }
  ~MoverTest() override {
    // The world goes before the process-wide state is reset, so its objects are torn down while
    // the state they ran with is still in place.
    world.reset();
    resetAds();
  }
  static void resetAds() { engine::resetProcessState(); }
  // Works only while the start scene is loaded, as the result of find is dereferenced unchecked.
  // It does find the panel while it is inactive.
  LoadingPanel& panel() { return *find("Loading Panel")->get<LoadingPanel>(); }
  std::string active() { return world->activeScene().name; }
  // Counts ads that really appeared: an ad_show line carrying a "refused" entry is an attempt that
  // showed nothing.
  size_t adsShown() const {
    size_t n = 0;
    for (const auto& l : transcript)
      if (l.value("event", "") == "ad_show" && !l.contains("refused")) ++n;
    return n;
  }
};

TEST_F(MoverTest, HomeLoadsMHomeAtOnceWithItsCueAndNeitherPanelNorAd) {
  run(31);  // past the ad interval, with ads loaded
  ASSERT_TRUE(click("Home Button"));
  EXPECT_EQ(events("cue", "key"), std::vector<std::string>{"Btn"});
  EXPECT_FALSE(find("Loading Panel")->activeFlag()) << "a Home move ignores its panel";
  EXPECT_EQ(active(), "Start") << "the button's scene stays whole until the end of the frame";
  frames(1);
  EXPECT_EQ(active(), "MHome") << "not build index 2, which the button also names";
  EXPECT_EQ(adsShown(), 0u);
  // The list has no entry for Start, which the fixture loaded directly, so it holds just the move
  // under test.
  EXPECT_EQ(events("scene"), std::vector<std::string>{"MHome"});
}

TEST_F(MoverTest, CustomLoadsInTheBackgroundBehindAFillingPanelWithAnAdFirst) {
  run(31);
  ASSERT_TRUE(click("Demo Button"));
  EXPECT_TRUE(find("Loading Panel")->activeFlag());
  EXPECT_EQ(adsShown(), 1u) << "the ad is asked for as the load begins";
  LoadingPanel* p = &panel();
  // The panel is destroyed along with the start scene, so after the first frame runs it may be
  // reached only through this reference, with alive() checked first.
  engine::Ref<LoadingPanel> ref(p);
  // fill counts segments from 0 to 3, so 0.3 is a tenth of the whole bar. The other end is checked
  // below, where the last progress of 0.9 must read as 3.
  EXPECT_FLOAT_EQ(p->fill, 0.3f) << "progress 0 already shows 0.3 segments";

  // At 30 frames per second each frame is longer than the mover's 0.02 s wait, so it sees every
  // progress, the last one (0.9) included; at higher rates it may miss the frame that shows it.
  // Sampled after the routines, before the end of the frame replaces the scene.
  std::vector<float> fills;
  auto hook = world->addHook(engine::Stage::EndOfFrame, [&] {
    if (ref.alive()) fills.push_back(ref->fill);
  });
  // Ends as soon as the panel dies with its scene. The cap of 100 frames, about 3.3 s, turns a
  // load that never finishes into a failed check instead of a hang.
  for (int i = 0; i < 100 && ref.alive(); ++i) world->runFrames(1, 30);
  // The hook holds fills and ref by reference and the world outlives this test body, so it must be
  // removed before those locals go.
  world->removeHook(hook);
  EXPECT_EQ(active(), "Far");
  // A list of one sample would count as sorted, so the check on the order below means something
  // only with several.
  ASSERT_GE(fills.size(), 3u) << "the load took several frames";
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_FLOAT_EQ(fills.back(), 3) << "the end of loading is a full bar";
  EXPECT_EQ(events("screen"), std::vector<std::string>{"Loading Panel"});
  EXPECT_EQ(events("scene"), std::vector<std::string>{"Far"});
}

TEST_F(MoverTest, APlayerSeesTheBarFillAndStayFullBeforeTheSceneChanges) {
  // What is drawn, frame by frame at 60 per second, while the panel is still on screen.
  run(31);
  ASSERT_TRUE(click("Demo Button"));
  engine::Ref<engine::ui::Image> bar(find("Bar")->get<engine::ui::Image>());
  std::vector<std::pair<double, float>> drawn;  // (time, overall bar)
  auto hook = world->addHook(engine::Stage::Render, [&] {
    if (bar.alive()) drawn.emplace_back(world->time().realTime, bar->fillAmount());
  });
  for (int i = 0; i < 600 && bar.alive(); ++i) frames(1);
  world->removeHook(hook);
  EXPECT_EQ(active(), "Far");
  ASSERT_FALSE(drawn.empty());
  auto partial = std::find_if(drawn.begin(), drawn.end(), [](auto& d) { return d.second > 0 && d.second < 1; });
  auto full = std::find_if(drawn.begin(), drawn.end(), [](auto& d) { return d.second >= 1; });
  ASSERT_NE(partial, drawn.end()) << "some frame shows a part-filled bar";
  ASSERT_NE(full, drawn.end()) << "some frame shows the full bar";
  EXPECT_LT(partial - drawn.begin(), full - drawn.begin());
  // The last entry is the final frame drawn before the bar was destroyed. At 60 frames per second,
  // 0.4 s is about 24 frames of full bar.
  EXPECT_GE(drawn.back().first - full->first, 0.4) << "the full bar stays up for a moment before the change";
}

TEST_F(MoverTest, TapsDuringABackgroundMoveAreIgnored) {
  run(31);
  ASSERT_TRUE(click("Demo Button"));
  // The load's ad takes every tap while it is up; once it is closed the mover itself ignores them.
  ASSERT_TRUE(adservice::AdService::get().closeFullScreen());
  // Both clicks reach their buttons, hence the ASSERT_TRUE; what is tested is that the mover does
  // nothing with them.
  ASSERT_TRUE(click("Demo Button"));
  ASSERT_TRUE(click("Home Button"));
  // The one cue belongs to the first tap, so an ignored tap is silent too.
  EXPECT_EQ(events("cue", "key").size(), 1u);
  run(2);
  EXPECT_EQ(active(), "Far");
  EXPECT_EQ(events("scene"), std::vector<std::string>{"Far"}) << "one load, not three";
  EXPECT_EQ(adsShown(), 1u);
}

TEST_F(MoverTest, AMoveToASceneOutsideTheBuildIsRefused) {
  ASSERT_TRUE(click("Nowhere Button"));
  EXPECT_TRUE(log->contains("cannot load scene 7"));
  EXPECT_FALSE(find("Loading Panel")->activeFlag());
  run(1);
  EXPECT_EQ(active(), "Start");
  // This would fail if a refused move left the mover marked as busy, since taps during a move are
  // ignored.
  ASSERT_TRUE(click("Demo Button")) << "the refusal leaves other moves free";
  run(2);
  EXPECT_EQ(active(), "Far");
}

TEST_F(MoverTest, SceneManagerRunsItsCallbackThenLoads) {
  using Ovaro::SceneManagement::SceneManager;
  std::vector<std::string> calls;
  // The callback records the active scene at the moment it runs; the "Start" expected below proves
  // that it runs before the scene is replaced.
  SceneManager::LoadScene("MHome", [&] { calls.push_back("MHome, scene " + active()); });
  frames(1);
  EXPECT_EQ(active(), "MHome");
  SceneManager::LoadScene(2, [&] { calls.push_back("2"); });
  frames(1);
  EXPECT_EQ(active(), "Far");
  SceneManager::LoadScene("Elsewhere", [&] { calls.push_back("Elsewhere"); });
  SceneManager::LoadScene(-1, [&] { calls.push_back("-1"); });
  // Requested in the same frame as the two refused loads, so it also shows that a refusal does not
  // block a valid request after it, and that the callback may be left out.
  SceneManager::LoadScene(0);
  frames(1);
  EXPECT_EQ(active(), "Start");
  EXPECT_EQ(calls, (std::vector<std::string>{"MHome, scene Start", "2"})) << "refused loads call nothing";
  // One error for the unknown name and one for index -1.
  EXPECT_EQ(log->count(engine::LogLevel::Error), 2u);
}

}  // namespace
}  // namespace tamble::testing
