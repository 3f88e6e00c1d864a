// The launch loader: the popup hidden at start, consent asked after the delay, acceptance recorded
// and followed by the next scene, later launches going straight on, and the policy page.
#include "app/Loader.h"

#include "engine/meta/Json.h"
#include "engine/scene/SceneLoader.h"
#include "tests/app/AppTest.h"

namespace tamble::testing {
namespace {

using engine::Json;

// Builds the start scene, with the loader's references given by object id. The address and the
// delay are patched in afterwards because the raw text cannot take parameters. The patch paths
// address the first component of the first object, so the loader must stay first in the list.
Json loaderScene(const std::string& url, float delay = 2) {
  return Json::parse(R"([
    {"id": "loader", "name": "Loader", "components": [{"type": "Loader", "fields": {
      "policyPopup": {"ref": "popup"}, "policyBtn": {"ref": "policy"}, "acceptPolicyBtn": {"ref": "accept"},
      "sceneToLoad": "Next"}}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": "popup", "name": "Policy Popup", "children": [
        {"id": "policy", "name": "Policy Button", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"id": "accept", "name": "Accept Button", "components": [{"type": "Image"}, {"type": "Button"}]}]}]}
  ])")
      .patch(Json::array({{{"op", "add"}, {"path", "/0/components/0/fields/policyUrl"}, {"value", url}},
                          {{"op", "add"}, {"path", "/0/components/0/fields/delay"}, {"value", delay}}}));
}

const Json kNext = Json::parse(R"([{"name": "Welcome"}])");

class LoaderTest : public AppTest {
 protected:
  // "Start" is listed first, so build index 0 loads it, and "Next" is in the same build for the
  // loader to find by name.
  void launch(const std::string& url = "https://tamble.example/privacy", float delay = 2) {
    useScenes({{"Start", loaderScene(url, delay)}, {"Next", kNext}});
    engine::SceneLoader::of(*world).loadNow(0);
  }
  // Dereferences the search result unchecked, so call it only while the start scene is loaded. It
  // finds the popup even when hidden.
  engine::SceneObject& popup() { return *find("Policy Popup"); }
  std::string active() { return world->activeScene().name; }
};

TEST_F(LoaderTest, FirstLaunchAsksAfterTheDelayAndAnAcceptanceMovesOnAfterAnother) {
  launch();
  frames(1);
  EXPECT_FALSE(popup().activeFlag()) << "the authored popup is hidden at scene start";
  ASSERT_TRUE(Loader::instance.alive());
  EXPECT_TRUE(Loader::instance->sceneObject().persistent());

  // With a delay of 2 seconds, 1.9 falls just short and the next 0.2 passes it, which pins the
  // moment from both sides.
  run(1.9);
  EXPECT_FALSE(popup().activeFlag());
  run(0.2);
  EXPECT_TRUE(popup().activeFlag()) << "no consent on record: the step asks";
  EXPECT_EQ(events("screen"), std::vector<std::string>{"Policy Popup"});

  ASSERT_TRUE(click("Accept Button"));
  EXPECT_TRUE(Loader::Data::instance().isPolicyAccepted);
  EXPECT_FALSE(popup().activeFlag());
  // Acceptance starts a second full delay, tested with the same pair of steps.
  run(1.9);
  EXPECT_EQ(active(), "Start");
  run(0.2);
  EXPECT_EQ(active(), "Next");
  EXPECT_EQ(events("scene"), std::vector<std::string>{"Next"});
  EXPECT_TRUE(Loader::instance.alive()) << "the loader outlives its scene";

  world->sendQuit();
  // Once quit has been sent, the consent must be on disk, where a later launch reads it.
  EXPECT_EQ(fileText("(Loader+Data).ea"), R"({"isPolicyAccepted":true})");
}

TEST_F(LoaderTest, LaterLaunchesGoStraightOnEvenWithTheGameClockStopped) {
  launch();
  run(2.1);
  ASSERT_TRUE(click("Accept Button"));
  // Static state is reset but the data directory stays, so the consent can only come back from the
  // saved file.
  relaunch();
  // Drops the popup event of the first launch, which would otherwise fail the last check.
  transcript.clear();
  engine::SceneLoader::of(*world).loadNow(0);
  world->time().timeScale = 0;  // the delay is real time
  run(2.1);
  EXPECT_EQ(active(), "Next");
  EXPECT_TRUE(events("screen").empty()) << "the popup never showed";
}

TEST_F(LoaderTest, PolicyButtonOpensOnlyWebAddressesAndKeepsThePopupOpen) {
  struct Case {
    std::string url;
    bool opened;
  };
  for (const Case& c : {Case{"https://tamble.example/privacy?lang=en", true}, Case{"http://tamble.example/p", true},
                        Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"", false}}) {
    SCOPED_TRACE(c.url);
    // Every case starts as a new launch. No case accepts the policy, so the popup asks each time.
    relaunch();
    // A new recorder per case, because the opened addresses are compared as a whole list.
    opener = std::make_shared<engine::RecordingUrlOpener>();
    engine::Application::setUrlOpener(opener);
    launch(c.url);
    run(2.1);
    ASSERT_TRUE(popup().activeFlag());
    ASSERT_TRUE(click("Policy Button"));
    EXPECT_EQ(opener->opened(), c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    EXPECT_TRUE(popup().activeFlag());
    EXPECT_FALSE(Loader::Data::instance().isPolicyAccepted);
    // Longer than the 2 second delay, so a step wrongly started by the click would have changed
    // the scene by now.
    run(3);
    EXPECT_EQ(active(), "Start") << "opening the policy is not consent";
  }
}

TEST_F(LoaderTest, DestructClearsTheSlotAndRemovesTheLoader) {
  launch();
  frames(1);
  ASSERT_TRUE(Loader::instance.alive());
  // Taken before Destruct, since the slot no longer leads to the object afterwards. The slot is
  // empty at once, while the object's removal is checked a frame later.
  engine::Ref<engine::SceneObject> object(Loader::instance->sceneObject());
  Loader::instance->Destruct();
  EXPECT_TRUE(Loader::instance.isNull());
  frames(1);
  EXPECT_FALSE(object.alive());
  run(3);
  EXPECT_FALSE(popup().activeFlag()) << "its pending step went with it";
}

TEST_F(LoaderTest, AnUnknownNextSceneIsRefusedWithAnErrorAndTheLoaderStays) {
  Json scene = loaderScene("https://tamble.example/privacy");
  // Replaces the scene name in the loader's fields with one that the build list below does not
  // contain.
  scene[0]["components"][0]["fields"]["sceneToLoad"] = "Nowhere";
  useScenes({{"Start", scene}});
  engine::SceneLoader::of(*world).loadNow(0);
  run(2.1);
  ASSERT_TRUE(click("Accept Button"));
  // The first wait brought up the popup; this one lets the step after acceptance try the load and
  // be refused.
  run(2.1);
  EXPECT_EQ(active(), "Start");
  EXPECT_TRUE(log->contains("cannot load scene \"Nowhere\""));
}

}  // namespace
}  // namespace tamble::testing
