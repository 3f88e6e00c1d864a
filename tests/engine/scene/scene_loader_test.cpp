// Scene, template and asset data: loading by name and build index, at once and in the background,
// persistent objects, clones, and every kind of bad data.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/app/ResourceLoader.h"
#include "engine/codec/Describe.h"
#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "tests/support/World.h"

using namespace engine;
using tamble::testing::TempDir;
using tamble::testing::WorldTest;

namespace {

// A component that covers the kinds of field the loader reads: numbers, text, a list, references
// to an object and to a component, and an event. Its counters let a test see what was called and
// how often.
class Probe : public Behaviour {
 public:
  int count = 0;
  float speed = 1.5f;
  std::string label;
  Ref<SceneObject> other;
  Ref<Probe> peer;
  std::vector<int> list;
  Event clicked;
  // Neither counter is described, so a scene file cannot set them and a clone is not told about
  // them.
  int fired = 0;
  int woke = 0;
  void Fire() { ++fired; }
  // The method is registered as well as the fields, because an event in a file names its handler
  // by text: "method": "Fire" is looked up here.
  static void describe(meta::TypeBuilder<Probe>& t) {
    t.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("other", &Probe::other)
        .field("peer", &Probe::peer)
        .field("list", &Probe::list)
        .field("clicked", &Probe::clicked)
        .method("Fire", &Probe::Fire);
  }

 protected:
  void onWake() override { ++woke; }
};

// A configuration asset, loaded on its own through `ResourceLoader` and not attached to an object.
class Settings : public ConfigAsset {
 public:
  int level = 0;
  static void describe(meta::TypeBuilder<Settings>& t) { t.field("level", &Settings::level); }
};

// It has no fields because only its type matters: it is a proper configuration asset, but not the
// one that is asked for.
class OtherSettings : public ConfigAsset {
 public:
  static void describe(meta::TypeBuilder<OtherSettings>&) {}
};

// Registers the types that the files name and points the asset root at an empty temporary folder.
// Each test writes the files it needs and then goes through the loader of its `world`.
class SceneTest : public WorldTest {
 protected:
  SceneTest() {
    engine::meta::registerType<Probe>("Tests.Probe");
    engine::meta::registerType<Settings>("Tests.Settings");
    engine::meta::registerType<OtherSettings>("Tests.OtherSettings");
    Assets::setRoot(assets.path());
  }
  ~SceneTest() override {
    Assets::clearCache();
    // Configuration assets have a static cache of their own, separate from that of `Assets`;
    // leaving either filled would pass one test's data to the next.
    ResourceLoader::clear();
  }
  void write(const std::string& rel, const std::string& text) {
    auto p = assets.path() / rel;
    // Creating the parent on demand lets a test name paths such as Resources/Settings.json without
    // preparing the folder.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  TempDir assets;
};

// "a" points forwards to "b" in three ways: as an object, as a component and as the target of an
// event. All three can be resolved only after "b" exists.
const char* kScene = R"({"objects": [
  {"id": "a", "name": "A", "position": [1, 2, 0],
   "components": [{"type": "Tests.Probe", "fields": {"count": 3, "other": {"ref": "b"}, "peer": {"ref": "b"},
                   "list": [1, 2], "clicked": [{"target": {"ref": "b"}, "method": "Fire"}]}}],
   "children": [{"id": "a1", "name": "A1", "active": false, "position": [1, 0, 0]}]},
  {"id": "b", "name": "B", "components": [{"type": "Tests.Probe", "fields": {"label": "bee"}}]}
]})";

TEST_F(SceneTest, LoadsObjectsComponentsFieldsAndReferencesInFileOrder) {
  write("scenes/One.json", kScene);
  // The bare name stands for scenes/One.json, and no build list is needed for this call.
  Scene& s = engine::SceneLoader::of(*world).loadNow("One");
  ASSERT_EQ(s.roots().size(), 2u);
  SceneObject& a = *s.roots()[0];
  SceneObject& b = *s.roots()[1];
  EXPECT_EQ(a.name(), "A");
  // `position()` is in world space: the parent's (1, 2, 0) plus the child's own (1, 0, 0).
  EXPECT_EQ(a.transform().child(0)->position(), (Vector3{2, 2, 0}));
  EXPECT_FALSE(a.transform().child(0)->sceneObject().activeFlag());
  Probe* pa = a.get<Probe>();
  Probe* pb = b.get<Probe>();
  EXPECT_EQ(pa->count, 3);
  EXPECT_EQ(pa->speed, 1.5f) << "missing fields keep their defaults";
  EXPECT_EQ(pa->other.get(), &b);
  EXPECT_EQ(pa->peer.get(), pb) << "an object reference to a component field takes its component";
  EXPECT_EQ(pa->list, (std::vector<int>{1, 2}));
  EXPECT_EQ(pb->label, "bee");
  // Loading through the world wakes each component, and does so once.
  EXPECT_EQ(pa->woke, 1);
  // The event's target in the file is the object B; the call has to find the component on it that
  // has the method.
  pa->clicked.invoke();
  EXPECT_EQ(pb->fired, 1);
}

TEST_F(SceneTest, PersistentObjectsSurviveASceneLoadAndOthersAreDestroyed) {
  write("scenes/build.json", R"({"scenes": ["scenes/One.json", "scenes/Two.json"]})");
  write("scenes/One.json", kScene);
  write("scenes/Two.json", R"({"objects": [{"name": "C"}]})");
  engine::SceneLoader& scenes = engine::SceneLoader::of(*world);
  // The list is read from scenes/build.json, so that file has to be written before this line.
  scenes.buildList().load();
  Scene& one = scenes.loadNow("One");
  Ref<SceneObject> a(one.roots()[0]), b(one.roots()[1]);
  world->markPersistent(*a);
  EXPECT_FALSE(scenes.load("Three")) << "only scenes of the build";
  // Two scenes have the indices 0 and 1, so 2 is just past the end. A refused request returns
  // false and does not throw.
  EXPECT_FALSE(scenes.load(2));
  EXPECT_TRUE(scenes.load("Two"));
  EXPECT_TRUE(b.alive()) << "a requested load happens at the end of the frame";
  // One frame carries out the request: the object marked persistent stays, and its former
  // neighbour goes with the old scene.
  frames(1);
  EXPECT_TRUE(a.alive());
  EXPECT_FALSE(b.alive());
  EXPECT_TRUE(a->persistent());
  EXPECT_EQ(world->activeScene().name, "Two");
}

TEST_F(SceneTest, BackgroundLoadReportsProgressUpToPointNineThenReplacesTheScenes) {
  write("scenes/build.json", R"({"scenes": ["scenes/One.json", "scenes/Two.json"]})");
  write("scenes/One.json", kScene);
  write("scenes/Two.json", R"({"objects": [{"name": "C"}, {"name": "D"}]})");
  engine::SceneLoader::of(*world).buildList().load();
  engine::SceneLoader::of(*world).loadNow(0);
  auto load = engine::SceneLoader::of(*world).loadInBackground(1);
  std::vector<float> seen;
  // Progress is sampled before each frame and only while the load is unfinished, so the value
  // after completion never enters the list.
  while (!load->isDone()) {
    seen.push_back(load->progress());
    // Ends the test instead of looping forever if the load never finishes.
    ASSERT_LT(seen.size(), 100u);
    frames(1);
  }
  // Asking for the load does no measurable work by itself; the first sample is taken before any
  // frame.
  EXPECT_EQ(seen.front(), 0.0f);
  // Up to 0.9 the new scene is being prepared; the rest is kept for the moment it takes over.
  for (float p : seen) EXPECT_LE(p, 0.9f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(world->activeScene().name, "Two");
  EXPECT_EQ(world->activeScene().buildIndex, 1);
}

TEST_F(SceneTest, ABackgroundLoadHeldBackWaitsAtPointNineUntilLetThroughOrDropped) {
  write("scenes/build.json", R"({"scenes": ["scenes/One.json", "scenes/Two.json"]})");
  write("scenes/One.json", kScene);
  write("scenes/Two.json", R"({"objects": [{"name": "C"}]})");
  engine::SceneLoader::of(*world).buildList().load();
  engine::SceneLoader::of(*world).loadNow(0);
  auto load = engine::SceneLoader::of(*world).loadInBackground(1);
  // Set before the first frame runs, so the load has no chance to take over earlier.
  load->activateWhenReady = false;
  // Far more frames than this small scene needs, so the load is waiting and not merely slow.
  frames(30);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(load->progress(), 0.9f);
  EXPECT_EQ(world->activeScene().name, "One");
  load->activateWhenReady = true;
  // Everything is already built, so one frame is enough to switch.
  frames(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(world->activeScene().name, "Two");

  // Held back, then let go by everyone: nothing could let it through, so it is dropped.
  auto again = engine::SceneLoader::of(*world).loadInBackground(0);
  again->activateWhenReady = false;
  frames(30);
  // This was the last handle outside the loader, and with it goes the only way to set the flag
  // again.
  again.reset();
  frames(2);
  EXPECT_EQ(world->activeScene().name, "Two");
  // The abandoned scene must not remain loaded beside the active one either.
  EXPECT_EQ(world->loadedScenes().size(), 1u);
}

TEST_F(SceneTest, AWorldEndsCleanlyAtAnyStageOfABackgroundLoad) {
  // A quit may come while a load is half built: the builder's objects must go before the world's.
  std::string big = R"({"objects": [)";
  // One hundred roots with a child each make 200 objects, enough to keep the load unfinished
  // through all the stages tried below.
  for (int i = 0; i < 100; ++i)
    big += std::string(i ? "," : "") + R"({"name": "N)" + std::to_string(i) +
           R"(", "components": [{"type": "Tests.Probe"}], "children": [{"name": "child"}]})";
  big += "]}";
  write("scenes/build.json", R"({"scenes": ["scenes/One.json", "scenes/Big.json"]})");
  write("scenes/One.json", kScene);
  write("scenes/Big.json", big);
  for (int stage = 0; stage < 8; ++stage) {
    // The old world is destroyed before the new one is built. Assigning the new one directly would
    // have both alive for a moment.
    world.reset();
    world = std::make_unique<World>();
    engine::SceneLoader::of(*world).buildList().load();
    engine::SceneLoader::of(*world).loadNow(0);
    Ref<SceneObject> keep(world->activeScene().roots()[0]);
    // A persistent object survives a change of scene, but it must still end with its world.
    world->markPersistent(*keep);
    auto load = engine::SceneLoader::of(*world).loadInBackground(1);
    // From 0 to 7 frames, so the world ends at a different point of the load each time, the first
    // time before any work was done.
    frames(stage);
    // Guards the test itself: a finished load would leave nothing half built to tear down.
    EXPECT_FALSE(load->isDone()) << "stage " << stage;
    // `load` is still in scope here, so the handle outlives the world that it came from.
    world.reset();
    EXPECT_FALSE(keep.alive()) << "stage " << stage;
  }
}

TEST_F(SceneTest, TemplatesCloneWithTheirPlacementAndLocalIds) {
  write("templates/Note.json", R"({"object": {"id": "root", "name": "Note", "position": [0, 5, 0],
    "components": [{"type": "Tests.Probe", "fields": {"other": {"ref": "tip"}}}],
    "children": [{"id": "tip", "name": "Tip"}]}})");
  auto t = Assets::load<Template>("templates/Note.json");
  SceneObject& parent = world->make("parent");
  parent.transform().setPosition({10, 0, 0});
  // Two clones of one template under one parent. Each must find its own "tip", so ids cannot be
  // shared across clones.
  SceneObject& one = engine::SceneLoader::of(*world).clone(*t, &parent.transform());
  SceneObject& two = engine::SceneLoader::of(*world).clone(*t, &parent.transform());
  // The placement in the template is relative to the new parent: (10, 0, 0) plus (0, 5, 0).
  EXPECT_EQ(one.transform().position(), (Vector3{10, 5, 0}));
  EXPECT_EQ(one.get<Probe>()->other.get(), &one.transform().child(0)->sceneObject());
  EXPECT_EQ(two.get<Probe>()->other.get(), &two.transform().child(0)->sceneObject());
  EXPECT_EQ(t->objectName(), "Note");
}

TEST_F(SceneTest, CloningALiveObjectRemapsInnerReferencesAndSharesOuterOnes) {
  SceneObject& outside = world->make("outside");
  SceneObject& root = world->make("root");
  SceneObject& inner = world->make("inner", &root.transform());
  auto& p = root.add<Probe>();
  // One reference points inside the tree to be cloned and one points outside it, which are the two
  // cases told apart below.
  p.other = Ref<SceneObject>(inner);
  p.peer = Ref<Probe>(&outside.add<Probe>());
  p.count = 9;
  SceneObject& copy = engine::SceneLoader::of(*world).clone(root);
  Probe* cp = copy.get<Probe>();
  EXPECT_EQ(cp->count, 9);
  // The inner reference follows the copy to its own child. Left as it was, it would tie the copy
  // to the original's child.
  EXPECT_EQ(cp->other.get(), &copy.transform().child(0)->sceneObject());
  // The outside object was not copied, so the original reference is the right one to keep.
  EXPECT_EQ(cp->peer.get(), outside.get<Probe>());
}

struct BadCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores,
  // and must be unique.
  const char* name;
  std::string text;
  const char* expect;  // part of the message
};

// The parameter comes in through the interface class because `SceneTest` is already a test;
// `TestWithParam` would add a second test base.
class BadSceneTest : public SceneTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneTest, NamesFileObjectAndFieldAndLeavesTheLoadedSceneAlone) {
  write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
  // Loaded before the bad file, so there is something that a failed load could damage.
  engine::SceneLoader::of(*world).loadNow("Good");
  write("scenes/Bad.json", GetParam().text);
  try {
    engine::SceneLoader::of(*world).loadNow("Bad");
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().expect), std::string::npos) << e.what();
    // A case with a bad template reference must also name the scene, as the file that holds the
    // reference.
    EXPECT_EQ(e.file, "scenes/Bad.json");
  }
  EXPECT_EQ(world->activeScene().name, "Good");
  EXPECT_EQ(world->activeScene().roots().size(), 1u);
  // This counts the objects of the whole world, so it also finds leftovers that never made it into
  // a scene.
  EXPECT_EQ(world->objectCount(), 1u) << "nothing half-loaded stays behind";
}

// Most texts hold one mistake in otherwise valid data; "cuont" and "postion" are misspelt on
// purpose. The 100000 nested brackets would exhaust the stack of a parser that recurses without a
// limit, so the message must come from the depth limit of 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadCase{"malformed", R"({"objects": [)", "malformed JSON"},
        BadCase{"tooDeep", R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
                "nested deeper than 128 levels"},
        BadCase{"unknownType", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
                "object 'X': field 'components[0]': unknown component type 'Nope'"},
        BadCase{"unknownField",
                R"({"objects": [{"name": "X", "components": [{"type": "Tests.Probe", "fields": {"cuont": 1}}]}]})",
                "field 'Tests.Probe.cuont': unknown field"},
        BadCase{"wrongType",
                R"({"objects": [{"name": "X", "components": [{"type": "Tests.Probe", "fields": {"count": "3"}}]}]})",
                "field 'Tests.Probe.count': expected an integer, found string"},
        BadCase{
            "dangling",
            R"({"objects": [{"name": "X", "components": [{"type": "Tests.Probe", "fields": {"other": {"ref": "ghost"}}}]}]})",
            "dangling reference to 'ghost'"},
        BadCase{"duplicateId", R"({"objects": [{"id": "a", "name": "X"}, {"id": "a", "name": "Y"}]})",
                "duplicate id 'a'"},
        BadCase{"unknownKey", R"({"objects": [{"name": "X", "postion": [0, 0, 0]}]})", "field 'postion'"},
        BadCase{"missingTemplate", R"({"objects": [{"name": "X", "template": "templates/Missing.json"}]})",
                "object 'X': field 'template': templates/Missing.json: the file does not exist"},
        BadCase{"escapingTemplate", R"({"objects": [{"name": "X", "template": "../secret.json"}]})",
                "may not leave the assets folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, MissingSceneIsAnErrorNotACrash) {
  EXPECT_THROW(engine::SceneLoader::of(*world).loadNow("Nowhere"), DataError);
}

TEST_F(SceneTest, ConfigurationAssetsLoadByNameOnceAndAMissingOneIsEmpty) {
  write("Resources/Settings.json", R"({"type": "Tests.Settings", "fields": {"level": 4}})");
  // The name is given without folder or extension; the file is Resources/Settings.json.
  auto* s = ResourceLoader::load<Settings>("Settings");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->level, 4);
  EXPECT_EQ(s->name(), "Settings");
  // The same pointer again, so the second call read no new object.
  EXPECT_EQ(ResourceLoader::load<Settings>("Settings"), s);
  // A missing asset is an ordinary answer here, unlike a missing scene: null, no exception, and
  // nothing in the log.
  EXPECT_EQ(ResourceLoader::load<Settings>("Absent"), nullptr);
  EXPECT_TRUE(log->lines().empty());
}

// A file that names a component type, or another asset's type, is bad data in that file: never a
// crash, never an asset silently taken for missing.
TEST_F(SceneTest, AConfigurationAssetOfTheWrongTypeIsBadData) {
  // The first two are component types, one registered by the fixture and one belonging to the
  // engine. The third is a configuration asset, but of another class than the caller asks for.
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {R"({"type": "Tests.Probe"})", "'Tests.Probe' is not a configuration asset type"},
      {R"({"type": "Transform"})", "'Transform' is not a configuration asset type"},
      {R"({"type": "Tests.OtherSettings"})", "is a 'Tests.OtherSettings', expected a 'Tests.Settings'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The file changes in each round while its name does not, so anything remembered under that
    // name has to go first.
    ResourceLoader::clear();
    write("Resources/Settings.json", c.text);
    try {
      ResourceLoader::load<Settings>("Settings");
      ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file, "Resources/Settings.json");
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST_F(SceneTest, AFolderInPlaceOfAJsonFileIsCalledAFolder) {
  // These create folders whose names end in .json, so every path below exists but cannot be read
  // as a file.
  std::filesystem::create_directories(assets.path() / "Resources/Settings.json");
  std::filesystem::create_directories(assets.path() / "scenes/Dir.json");
  std::filesystem::create_directories(assets.path() / "templates/Dir.json");
  write("scenes/Uses.json", R"({"objects": [{"name": "X", "template": "templates/Dir.json"}]})");
  // Three ways to reach a JSON file: a configuration asset, a scene, and a template named by a
  // scene. All must give the same explanation.
  for (const auto& load : std::initializer_list<std::function<void()>>{
           [] { ResourceLoader::load<Settings>("Settings"); }, [&] { engine::SceneLoader::of(*world).loadNow("Dir"); },
           [&] { engine::SceneLoader::of(*world).loadNow("Uses"); }}) {
    try {
      load();
      ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("is a folder, not a file"), std::string::npos) << e.what();
      // On some systems a folder can be opened as a stream and only the reading fails. The empty
      // text would then be reported as malformed JSON, which would mislead whoever has to correct
      // the data.
      EXPECT_EQ(std::string(e.what()).find("malformed"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
