// The world reaches scene loading through what engine/scene installs at start-up. Without it, every
// scene call fails naming what is missing, and the rest of the world runs as before.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneLoading.h"
#include "engine/core/World.h"
#include "engine/scene/Register.h"

namespace {

// Takes scene loading away and puts it back, whatever the test does.
struct WithoutSceneLoading {
  WithoutSceneLoading() { engine::SceneLoading::install(nullptr); }
  ~WithoutSceneLoading() { engine_scene::registerTypes(); }
  WithoutSceneLoading(const WithoutSceneLoading&) = delete;
  WithoutSceneLoading& operator=(const WithoutSceneLoading&) = delete;
  WithoutSceneLoading(WithoutSceneLoading&&) = delete;
  WithoutSceneLoading& operator=(WithoutSceneLoading&&) = delete;
};

std::string failure(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(SceneLoadingTest, AWorldWithoutItNamesWhatIsMissingAndStillRunsItsFrames) {
  WithoutSceneLoading without;
  engine::World world;
  engine::SceneObject& plain = world.make("plain");
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"loadSceneNow", [&] { world.loadSceneNow("MHome"); }},
      {"loadSceneNow by index", [&] { world.loadSceneNow(0); }},
      {"loadScene", [&] { world.loadScene("MHome"); }},
      {"loadSceneInBackground", [&] { world.loadSceneInBackground("MHome"); }},
      {"buildList", [&] { world.buildList(); }},
      {"clone", [&] { world.clone(plain); }},
  };
  for (const auto& [name, call] : calls) {
    const std::string message = failure(call);
    EXPECT_NE(message.find("no scene loading is installed"), std::string::npos) << name << ": " << message;
    EXPECT_NE(message.find("engine_scene::registerTypes()"), std::string::npos) << name << ": " << message;
  }
  world.runFrames(3);  // the end of a frame asks nothing of scene loading
  EXPECT_EQ(world.time().frameCount, 3);
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST(SceneLoadingTest, AWorldMadeBeforeItIsInstalledUsesItOnceItIs) {
  std::optional<WithoutSceneLoading> without(std::in_place);
  engine::World world;
  engine::SceneObject& original = world.make("original");
  world.runFrames(1);
  without.reset();
  engine::SceneObject& copy = world.clone(original);
  EXPECT_NE(&copy, &original);
  EXPECT_EQ(copy.name(), "original");
  EXPECT_EQ(world.objectCount(), 2u);
}

}  // namespace
