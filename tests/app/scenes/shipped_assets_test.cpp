// The shipped data against the registered types: every scene, template and configuration asset under
// assets/ names only types the program registers, and each one loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/app/ResourceLoader.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/meta/Meta.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "tests/app/AppTest.h"

namespace {

namespace fs = std::filesystem;
using tamble::testing::AppTest;

// Taken from the source directory set at build time, so the tests read the assets in the source
// tree, not a copy elsewhere.
const fs::path kAssets = fs::path(TAMBLE_SOURCE_DIR) / "assets";

struct Named {
  std::string file;  // below assets/
  std::string type;
  // The kind expected of the type: true for entries found in scenes and templates, false for the
  // top-level type of a file in Resources.
  bool component;
};

// Looks only at the folder itself, not at folders below it, and leaves out build.json, which is
// not a scene. A missing folder throws.
std::vector<std::string> jsonFiles(const char* folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(kAssets / folder))
    if (e.path().extension() == ".json" && e.path().filename() != "build.json")
      out.push_back(std::string(folder) + "/" + e.path().filename().string());
  // Directory iteration has no fixed order; sorting keeps the order of failures the same from run
  // to run.
  std::sort(out.begin(), out.end());
  return out;
}

engine::Json readJson(const std::string& rel) {
  std::ifstream in(kAssets / rel);
  return engine::Json::parse(in);
}

// Component types of an object description, its children's and nested objects', at any depth.
void componentTypes(const engine::Json& j, const std::string& file, std::vector<Named>& out) {
  if (j.is_object()) {
    if (auto c = j.find("components"); c != j.end() && c->is_array())
      for (const engine::Json& cd : *c)
        if (cd.is_object() && cd.contains("type") && cd["type"].is_string())
          out.push_back({file, cd["type"].get<std::string>(), true});
    // Skipping "fields" keeps a component's own data from being taken for object descriptions. The
    // "components" list is walked again here, but an entry such as {"type": "Image"} has no
    // "components" of its own, so it is not added twice.
    for (const auto& [key, value] : j.items())
      if (key != "fields") componentTypes(value, file, out);
  } else if (j.is_array()) {
    for (const engine::Json& v : j) componentTypes(v, file, out);
  }
}

std::vector<Named> everyNamedType() {
  std::vector<Named> out;
  for (const char* folder : {"scenes", "templates"})
    for (const std::string& f : jsonFiles(folder)) componentTypes(readJson(f), f, out);
  // A configuration asset is one object with its type at the top level; at() throws if the type is
  // absent.
  for (const std::string& f : jsonFiles("Resources"))
    out.push_back({f, readJson(f).at("type").get<std::string>(), false});
  return out;
}

TEST(ShippedAssets, EveryTypeTheyNameIsRegisteredAndCanBeMade) {
  std::vector<Named> named = everyNamedType();
  std::set<std::string> seen;
  for (const Named& n : named) {
    seen.insert(n.type);
    const engine::meta::TypeInfo* t = engine::meta::findType(n.type);
    if (!t) {
      ADD_FAILURE() << n.file << " names type '" << n.type << "', which no module registers";
      // Carries on so that one run reports every unknown type, with each file that names it.
      continue;
    }
    ASSERT_TRUE(t->factory) << n.file << ": type '" << n.type << "' cannot be made from data";
    std::unique_ptr<engine::Object> made = t->factory();
    // Checks both directions: a scene or template entry must be a component, and a configuration
    // must not be one.
    EXPECT_EQ(dynamic_cast<engine::Component*>(made.get()) != nullptr, n.component)
        << n.file << ": '" << n.type << (n.component ? "' is not a component" : "' is a component, not an asset");
  }
  // The walk reaches all three kinds of file: a scene's camera, a template's note, a configuration.
  for (const char* expected : {"Camera", "NoteTamble", "Ovaro.Device"}) EXPECT_TRUE(seen.count(expected)) << expected;
}

// Has its own name because GoogleTest does not allow TEST and TEST_F to share a suite name.
class ShippedAssetsLoad : public AppTest {};

TEST_F(ShippedAssetsLoad, EverySceneTemplateAndConfigurationAssetReadsWhole) {
  for (const std::string& rel : jsonFiles("scenes")) {
    SCOPED_TRACE(rel);
    engine::Scene& scene = world->makeScene("check " + rel);
    engine::SceneBuilder builder(*world, rel);
    // The file must be parsed before its objects are built. An exception is recorded as a failure
    // of this file and the loop goes on to the next.
    EXPECT_NO_THROW({
      builder.parseFile(rel);
      builder.buildAll(scene, nullptr);
    });
  }
  for (const std::string& rel : jsonFiles("templates")) {
    SCOPED_TRACE(rel);
    EXPECT_NO_THROW({
      std::shared_ptr<engine::Template> t = engine::Assets::load<engine::Template>(rel);
      ASSERT_TRUE(t);
      engine::SceneLoader::of(*world).clone(*t);
    });
  }
  for (const std::string& rel : jsonFiles("Resources")) {
    SCOPED_TRACE(rel);
    // loadObject takes a bare name, without folder or extension: "Resources/Ovaro.Device.json"
    // would become "Ovaro.Device", as stem drops only the last extension.
    std::string name = fs::path(rel).stem().string();
    EXPECT_NO_THROW(EXPECT_NE(engine::ResourceLoader::loadObject(name), nullptr));
  }
}

}  // namespace
