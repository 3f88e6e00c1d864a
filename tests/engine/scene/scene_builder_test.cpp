// The scene builder on its own, below the world's loading: two passes over a small file (objects,
// components, forward references, a template instance), building in steps, and bad data that
// leaves nothing behind.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/codec/Describe.h"
#include "engine/core/Asset.h"
#include "engine/core/World.h"
#include "engine/meta/DataError.h"
#include "engine/meta/Json.h"
#include "engine/scene/SceneBuilder.h"
#include "tests/support/World.h"

using namespace engine;
using tamble::testing::TempDir;
using tamble::testing::WorldTest;

namespace {

// A component with one field for each case the builder has to handle: plain values, a reference to
// an object and a reference to a component. `describe` ties the JSON keys to the members.
class Part : public Behaviour {
 public:
  int count = 0;
  std::string label;
  Ref<SceneObject> target;
  Ref<Part> peer;
  // Left out of `describe`, so no file can set it; only `onWake` changes it.
  int woke = 0;
  static void describe(meta::TypeBuilder<Part>& t) {
    t.field("count", &Part::count)
        .field("label", &Part::label)
        .field("target", &Part::target)
        .field("peer", &Part::peer);
  }

 protected:
  void onWake() override { ++woke; }
};

// A box with a lid: the lid's id is local to each instance, so two boxes do not clash.
const char* kBox = R"({"object": {"name": "Box", "position": [0, 1, 0],
  "components": [{"type": "Tests.BuilderPart", "id": "body", "fields": {"label": "box", "peer": {"ref": "lidPart"}}}],
  "children": [{"id": "lid", "name": "Lid",
                "components": [{"type": "Tests.BuilderPart", "id": "lidPart", "fields": {"count": 7}}]}]}})";

// "first" refers forwards to "second" and into the box instance; the instance renames the box,
// moves it and adds a component after the template's own.
const char* kFixture = R"({"objects": [
  {"id": "first", "name": "First", "tag": "Player", "layer": 3, "euler": [0, 0, 90],
   "components": [{"type": "Tests.BuilderPart", "fields": {"count": 2, "target": {"ref": "second"},
                                                           "peer": {"ref": "box"}}}]},
  {"id": "second", "name": "Second", "active": false, "scale": [2, 2, 2]},
  {"id": "box", "template": "templates/Box.json", "name": "Crate", "position": [5, 0, 0],
   "components": [{"type": "Tests.BuilderPart", "enabled": false, "fields": {"label": "extra"}}]}
]})";

// Each test gets an empty assets folder with the box template in it, and the component type is
// registered before a file can name it. Tests then drive the builder by hand: parse first, then
// build, either at once or in steps.
class SceneBuilderTest : public WorldTest {
 protected:
  SceneBuilderTest() {
    meta::registerType<Part>("Tests.BuilderPart");
    Assets::setRoot(assets.path());
    write("templates/Box.json", kBox);
  }
  // The asset cache is static, and the next test loads the same template path from another folder.
  ~SceneBuilderTest() override { Assets::clearCache(); }
  void write(const std::string& rel, const std::string& text) {
    auto p = assets.path() / rel;
    // Parent folders are made on demand, because opening an output stream does not create them.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  TempDir assets;
};

TEST_F(SceneBuilderTest, BuildsObjectsComponentsReferencesAndTemplateInstancesWithoutWakingThem) {
  write("scenes/Fixture.json", kFixture);
  Scene& scene = world->makeScene("Fixture");
  SceneBuilder b(*world, "scenes/Fixture.json");
  b.parseFile("scenes/Fixture.json");
  // Only roots are returned, in file order. The lid is a child of the box, so three entries stand
  // for four objects.
  std::vector<SceneObject*> roots = b.buildAll(scene, nullptr);

  ASSERT_EQ(roots.size(), 3u);
  SceneObject& first = *roots[0];
  SceneObject& second = *roots[1];
  SceneObject& crate = *roots[2];
  EXPECT_EQ(first.name(), "First");
  EXPECT_EQ(first.tag(), "Player");
  EXPECT_EQ(first.layer(), 3);
  // A quarter turn about z has z and w both near 0.7071, so an angle taken as radians or put on
  // another axis would show here.
  const Quaternion turned = Quaternion::fromEulerDegrees({0, 0, 90});
  const Quaternion r = first.transform().localRotation();
  EXPECT_FLOAT_EQ(r.z, turned.z);
  EXPECT_FLOAT_EQ(r.w, turned.w);
  EXPECT_FALSE(second.activeFlag());
  EXPECT_EQ(second.transform().localScale(), (Vector3{2, 2, 2}));

  Part* p = first.get<Part>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 2);
  EXPECT_EQ(p->target.get(), &second) << "a reference may point forwards";
  EXPECT_EQ(p->peer.get(), crate.get<Part>()) << "an object reference to a component field takes its component";
  EXPECT_EQ(p->woke, 0) << "building brings nothing to life";

  // The instance: the template's keys under the instance's own, its components first.
  EXPECT_EQ(crate.name(), "Crate");
  // The instance's position replaces the template's (0, 1, 0) as a whole; the two are not added.
  EXPECT_EQ(crate.transform().localPosition(), (Vector3{5, 0, 0}));
  std::vector<Part*> parts;
  // `get<Part>()` yields one component, and the box has two of the same type, so the list is
  // walked to see both and their order.
  for (const auto& c : crate.components())
    if (auto* part = dynamic_cast<Part*>(c.get())) parts.push_back(part);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->label, "box");
  EXPECT_EQ(parts[1]->label, "extra");
  EXPECT_FALSE(parts[1]->enabled());
  ASSERT_EQ(crate.transform().childCount(), 1u);
  SceneObject& lid = crate.transform().child(0)->sceneObject();
  EXPECT_EQ(lid.name(), "Lid");
  EXPECT_EQ(parts[0]->peer.get(), lid.get<Part>()) << "ids inside a template resolve within the instance";
  EXPECT_EQ(lid.get<Part>()->count, 7);
}

TEST_F(SceneBuilderTest, BuildsInStepsCreatingEverythingBeforeReadingAnyField) {
  write("scenes/Fixture.json", kFixture);
  SceneBuilder b(*world, "scenes/Fixture.json");
  b.parseFile("scenes/Fixture.json");  // four objects: three roots and the lid
  // The builder takes ownership of this scene, which the world did not make. If the build fails,
  // it is the builder that must let it go.
  b.beginBuild(std::make_unique<Scene>());
  EXPECT_FLOAT_EQ(b.fractionBuilt(), 0.0f);
  // Each object is counted twice, once for being created and once for having its fields read. Four
  // objects make eight steps, so four of them are half.
  b.buildSome(4);
  EXPECT_FLOAT_EQ(b.fractionBuilt(), 0.5f);
  EXPECT_FALSE(b.finished());
  // The file gives this field the value 2; the 0 is still the default of the class.
  EXPECT_EQ(b.roots()[0]->get<Part>()->count, 0) << "fields are read only once every object exists";
  b.buildSome(4);
  EXPECT_TRUE(b.finished());
  EXPECT_FLOAT_EQ(b.fractionBuilt(), 1.0f);
  // The target is "second", the root at index 1, and it could be filled in because that object was
  // created in the first half.
  EXPECT_EQ(b.roots()[0]->get<Part>()->target.get(), b.roots()[1]);
}

TEST_F(SceneBuilderTest, ABrokenReferenceNamesFileObjectAndFieldAndReleasesEverythingMade) {
  write("scenes/Broken.json", R"({"objects": [
    {"id": "a", "name": "A", "children": [{"name": "Child"}]},
    {"name": "Pointer", "components": [{"type": "Tests.BuilderPart", "fields": {"target": {"ref": "nobody"}}}]}
  ]})");
  SceneBuilder b(*world, "scenes/Broken.json");
  b.parseFile("scenes/Broken.json");
  b.beginBuild(std::make_unique<Scene>());
  // Three objects, A, its child and Pointer, so three steps end exactly between creating and
  // reading.
  b.buildSome(3);  // every object exists; the fields are still to be read
  ASSERT_EQ(b.roots().size(), 2u);
  // These handles do not keep their targets alive and can be asked about them after destruction,
  // so the checks below never touch a freed object.
  Ref<SceneObject> a(b.roots()[0]);
  Ref<SceneObject> child(&b.roots()[0]->transform().child(0)->sceneObject());
  Ref<Part> part(b.roots()[1]->get<Part>());
  ASSERT_TRUE(a.alive() && child.alive() && part.alive());
  try {
    // Field reading starts here and meets the reference to "nobody", an id that no object in the
    // file has.
    b.buildSome(3);
    // Unlike `FAIL`, this does not leave the test, so the checks on what was released still run.
    ADD_FAILURE() << "a dangling reference was accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file, "scenes/Broken.json");
    EXPECT_EQ(e.object, "Pointer");
    EXPECT_EQ(e.field, "Tests.BuilderPart.target");
    EXPECT_NE(e.message.find("nobody"), std::string::npos) << e.message;
  }
  // A and its child have nothing wrong with them, but one bad reference gives up the whole build.
  EXPECT_FALSE(a.alive());
  EXPECT_FALSE(child.alive());
  EXPECT_FALSE(part.alive());
  // The builder forgets its own pointers as well, so nobody can reach the destroyed objects
  // through it.
  EXPECT_TRUE(b.roots().empty());
  EXPECT_EQ(b.scene(), nullptr);
}

TEST_F(SceneBuilderTest, BadTemplateReferencesAreErrorsOfTheReferringObject) {
  // Valid JSON, but with the "objects" list of a scene where a template has a single "object".
  write("templates/NotATemplate.json", R"({"objects": []})");
  // The four ways to fail are a file that does not exist, a file of the wrong shape, a path that
  // is not a string, and a path leading out of the assets folder.
  const struct {
    const char* instance;
    const char* inMessage;
  } cases[] = {
      {R"({"name": "Crate", "template": "templates/Missing.json"})", "Missing.json"},
      {R"({"name": "Crate", "template": "templates/NotATemplate.json"})", "{\"object\""},
      {R"({"name": "Crate", "template": 3})", "expected a template path"},
      {R"({"name": "Crate", "template": "../outside.json"})", "may not leave the assets folder"},
  };
  for (const auto& c : cases) {
    // This path is only the name put into errors: no such file is written, and the objects are
    // passed to `parse` directly. A new builder per case keeps one failure from affecting the
    // next.
    SceneBuilder b(*world, "scenes/Instances.json");
    try {
      b.parse(Json::array({Json::parse(c.instance)}));
      ADD_FAILURE() << c.instance;
    } catch (const DataError& e) {
      // Even where the fault lies in the template file, the error names the file that refers to
      // it; the template's path is found in the message.
      EXPECT_EQ(e.file, "scenes/Instances.json") << c.instance;
      EXPECT_EQ(e.object, "Crate") << c.instance;
      EXPECT_EQ(e.field, "template") << c.instance;
      EXPECT_NE(e.message.find(c.inMessage), std::string::npos) << c.instance << ": " << e.message;
    }
  }
}

}  // namespace
