// The framework demo scene, run headless: pools hand out and take back their copies without
// growing, flip-books advance on all three displays, bars follow their owners level and at the
// template's world size, and the hold button reports press, hold and release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Ovaro/Pool/Pool.h"
#include "Ovaro/Pool/PoolManager.h"
#include "Ovaro/Presentation/Demo/FrameworkDemo.h"
#include "Ovaro/Presentation/HealthManager.h"
#include "Ovaro/Presentation/ImageAnimation.h"
#include "Ovaro/Presentation/MeshAnimation.h"
#include "Ovaro/Presentation/SpriteAnimation.h"
#include "engine/app/ResourceLoader.h"
#include "engine/core/Asset.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Image.h"
#include "tests/support/World.h"

using namespace engine;
using Ovaro::Pool;
using Ovaro::PoolList;
using Ovaro::PoolManager;
using tamble::testing::WorldTest;

namespace {

// Loads the shipped demo scene and listens to the transcript, so the test can follow the button's
// events as well as the objects.
class FrameworkDemoTest : public WorldTest {
 protected:
  FrameworkDemoTest() {
    resetStatics();
    Screen::setSize(1080, 1920);
    // The sink is in place before the scene loads, so no event written during loading is missed.
    Transcript::setSink([this](const Json& line) { onLine(line); });
    engine::SceneLoader::of(*world).loadNow("scenes/FrameworkDemo.json");
  }
  ~FrameworkDemoTest() override {
    // The sink holds a pointer to this fixture, so it is removed before the world and the
    // fixture's members go.
    Transcript::setSink(nullptr);
    world.reset();
    resetStatics();
    ResourceLoader::clear();
    Assets::clearCache();
  }
  static void resetStatics() { engine::resetProcessState(); }
  // Keeps the button's steps in the order they were written and drops every other event. On a
  // release it counts the running pools at that very moment, since later frames may hand out
  // copies again.
  void onLine(const Json& line) {
    if (line.value("event", "") != "demo.button") return;
    buttonSteps.push_back(line.value("step", ""));
    if (buttonSteps.back() == "release")
      runningAtRelease = static_cast<int>(PoolManager::instance->runningPools().size());
  }
  // Returns the first loaded object with the name. A missing one throws, which ends the test with
  // the name in the message instead of a null dereference.
  SceneObject& named(const std::string& name) {
    SceneObject* found = nullptr;
    world->forEachLoaded([&](SceneObject& o) {
      if (!found && o.name() == name) found = &o;
    });
    if (!found) throw std::runtime_error("no object named " + name);
    return *found;
  }
  // The key's name leads to an index in poolHolder, and the index to the list of copies. Both
  // lookups use at(), so an unknown pool throws instead of reading out of range.
  size_t copies(PoolList key) {
    Pool& p = *Pool::instance();
    return p.poolList.at(static_cast<size_t>(p.poolHolder.at(Ovaro::PoolListName(key)))).size();
  }
  // Takes a world position and converts it through the main camera, as the input queue expects
  // screen positions. The event is only queued, so a frame has to run before anything reacts.
  void pointer(PointerEvent::Kind kind, Vector2 at) {
    Vector3 s = Camera::main()->worldToScreen({at.x, at.y, 0});
    world->input().queue(PointerEvent{kind, {s.x, s.y}, 0});
  }

  std::vector<std::string> buttonSteps;
  // Starts at -1 to tell "no release seen" from a release that left 0 pools running.
  int runningAtRelease = -1;
};

TEST_F(FrameworkDemoTest, RunsWithEveryPieceWorkingTogether) {
  auto walkers = std::vector<SceneObject*>{&named("Small Owner"), &named("Big Owner")};
  std::vector<Ovaro::Health*> bars;
  for (SceneObject* w : walkers) bars.push_back(w->get<Ovaro::Demo::Walker>()->bar());
  frames(1);
  // The bars are read again after a frame has run. A missing one stops the test here, before the
  // long loop dereferences it.
  for (size_t i = 0; i < walkers.size(); ++i) {
    ASSERT_NE(walkers[i]->get<Ovaro::Demo::Walker>()->bar(), nullptr) << walkers[i]->name();
    bars[i] = walkers[i]->get<Ovaro::Demo::Walker>()->bar();
  }

  auto* image = named("Image Flip-book").get<ui::Image>();
  auto* sprite = named("Sprite Flip-book").get<SpriteRenderer>();
  auto* mesh = named("Mesh Flip-book").get<MeshRenderer>();
  // A frame is added only when it differs from the last one recorded. The sizes therefore count
  // changes of picture, and a looping flip-book keeps adding to them.
  std::vector<const void*> imageFrames, spriteFrames;
  size_t mostRunning = 0;
  bool someHit = false, rocked = false;
  for (int step = 0; step < 60 * 8; ++step) {
    frames(1);
    mostRunning = std::max(mostRunning, PoolManager::instance->runningPools().size());
    if (imageFrames.empty() || imageFrames.back() != image->sprite.get()) imageFrames.push_back(image->sprite.get());
    if (spriteFrames.empty() || spriteFrames.back() != sprite->sprite.get())
      spriteFrames.push_back(sprite->sprite.get());
    for (size_t i = 0; i < walkers.size(); ++i) {
      const Transform& bar = bars[i]->transform();
      const Transform& owner = walkers[i]->transform();
      someHit = someHit || bars[i]->health() < bars[i]->StartHealth();
      // Shows that the owners really turn by more than 5 degrees; without it, the level bars
      // checked below would prove nothing.
      rocked = rocked || std::abs(owner.rotation().zDegrees()) > 5;
      ASSERT_NEAR(bar.rotation().zDegrees(), 0, 1e-3) << "bars stay level while their owners rock";
      // Both owners are held to the same 1.2 by 1.4, so a bar that took on its owner's scale would
      // fail for at least one of them if their scales differ.
      ASSERT_NEAR(bar.worldScale().x, 1.2f, 1e-4) << walkers[i]->name() << ": the template's world size";
      ASSERT_NEAR(bar.worldScale().y, 1.4f, 1e-4) << walkers[i]->name();
      ASSERT_EQ(bar.parent(), &owner) << "the bar follows its owner";
    }
  }
  EXPECT_TRUE(someHit) << "bullets reached the owners";
  EXPECT_TRUE(rocked);
  EXPECT_GE(mostRunning, 8u) << "pooled copies were out";
  EXPECT_EQ(copies(PoolList::FloatingEgg), 14u) << "eggs came back, so the pool never grew";
  EXPECT_EQ(copies(PoolList::DragonBullet), 10u);
  // The first picture counts too, so ten entries mean at least nine changes.
  EXPECT_GE(imageFrames.size(), 10u);
  EXPECT_GE(spriteFrames.size(), 10u);
  ASSERT_TRUE(mesh->hasOwnMaterial());
  EXPECT_NE(mesh->activeMaterial()->mainTexture, nullptr);

  // The hold button: press, hold for half a second, release over it.
  pointer(PointerEvent::Kind::Press, {0, -8.5f});
  run(0.5);
  EXPECT_TRUE(named("Pool Showcase").get<Ovaro::Demo::PoolShowcase>()->rapid);
  // Released at the same spot as the press, so the pointer is still over the button.
  pointer(PointerEvent::Kind::Release, {0, -8.5f});
  // The extra second leaves time for a wrongly repeated release to appear in the list.
  run(1);
  EXPECT_EQ(buttonSteps, (std::vector<std::string>{"press", "hold", "release"})) << "one release per click";
  EXPECT_EQ(runningAtRelease, 0) << "the release cleared the field";
  EXPECT_FALSE(named("Pool Showcase").get<Ovaro::Demo::PoolShowcase>()->rapid);
  EXPECT_EQ(log->count(LogLevel::Error), 0u);
  EXPECT_EQ(log->count(LogLevel::Warning), 0u);
}

}  // namespace
