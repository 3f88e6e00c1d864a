// Health bars: visibility and fill over the values, the world size under scaled owners, the held
// rotation, leaving the list when disabled, and the manager's failures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Ovaro/Presentation/HealthManager.h"
#include "engine/meta/Json.h"
#include "engine/scene/Template.h"
#include "tests/support/World.h"

using namespace engine;
using Ovaro::Health;
using Ovaro::HealthManager;
using tamble::testing::WorldTest;

namespace {

// Each axis may differ by less than 0.0001, which absorbs float rounding once scales are divided
// and multiplied back. A NaN on any axis makes the result false.
bool near(Vector3 a, Vector3 b) {
  return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

// Gives each test one manager with a bar template, and one owner to hang bars on. Tests make bars
// through CreateHealth and then read the renderer, so they check what would be drawn as well as
// the stored value.
class HealthTest : public WorldTest {
 protected:
  HealthTest() {
    // The manager slot and the state behind Health are static and outlive a test's world, so both
    // are cleared before this test's manager is added.
    HealthManager::instance.reset();
    Health::resetForTests();
    SceneObject& o = world->make("Health Manager");
    manager = &o.add<HealthManager>();
    // The scale differs on every axis so that mixed-up axes show. The position of 9, 9, 9 must not
    // turn up in a created bar, whose place comes from the manager's base position and the
    // caller's offset.
    manager->Source =
        Template::fromJson({{"name", "Bar"},
                            {"scale", {2, 0.5, 1}},
                            {"position", {9, 9, 9}},
                            {"components", Json::array({{{"type", "SpriteRenderer"}}, {{"type", "Ovaro.Health"}}})}},
                           "Bar");
    manager->position = {0, 1, 0};
    owner = &world->make("Owner");
    // Away from the origin, so that a local position cannot pass for a world one: a bar is
    // expected at local x 0.5, not 3.5.
    owner->transform().setPosition({3, 0, 0});
  }
  ~HealthTest() override {
    // The world goes while the slot still names the manager, because a bar disabled without a
    // manager logs a warning.
    world.reset();
    HealthManager::instance.reset();
  }

  // The fallback of -99 matches no expected fill, so a material without the property fails the
  // check instead of passing as an empty bar.
  static float fill(Health& h) { return h.spriteRenderer()->activeMaterial()->getFloat("_Horizontal", -99); }
  static bool shown(Health& h) { return h.spriteRenderer()->visible; }

  HealthManager* manager = nullptr;
  SceneObject* owner = nullptr;
};

TEST_F(HealthTest, ABarIsShownOnlyWhilePartlyFilledAndTellsEveryAssignment) {
  Health* h = manager->CreateHealth(10, {0.5f, 0, 0}, owner->transform());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(&h->transform().parent()->sceneObject(), owner);
  EXPECT_EQ(h->transform().localPosition(), (Vector3{0.5f, 1, 0})) << "base position plus offset";
  EXPECT_FALSE(shown(*h));
  EXPECT_FLOAT_EQ(fill(*h), 1);
  std::vector<int32_t> told;
  // Hooked up after creation, so the list holds only the assignments made in the loop below.
  h->onValueChanged = [&](int32_t v) { told.push_back(v); };

  struct Case {
    int32_t value;
    bool shown;
    float fill;
  };
  // The full value is 10, so 9 gives 9 / 10 = 0.9. 11 gives 1.1 and -2 gives -0.2: neither the
  // value nor the fill is clamped, and only visibility depends on lying strictly between 0 and 10.
  for (const Case& c : std::vector<Case>{{9, true, 0.9f},
                                         {1, true, 0.1f},
                                         {0, false, 0},
                                         {10, false, 1},
                                         {10, false, 1},
                                         {11, false, 1.1f},
                                         {-2, false, -0.2f}}) {
    h->setHealth(c.value);
    EXPECT_EQ(h->health(), c.value);
    EXPECT_EQ(shown(*h), c.shown) << c.value;
    EXPECT_FLOAT_EQ(fill(*h), c.fill) << c.value;
  }
  EXPECT_EQ(told, (std::vector<int32_t>{9, 1, 0, 10, 10, 11, -2})) << "unchanged values are told too";

  h->setHealth(3);
  // Loading replaces the full value and the current one together: the fill is 5 / 5 = 1, with
  // nothing left of the earlier 3.
  h->LoadHealth(5);
  EXPECT_EQ(h->StartHealth(), 5);
  EXPECT_FLOAT_EQ(fill(*h), 1);
  EXPECT_FALSE(shown(*h));

  h->LoadHealth(0);
  EXPECT_FALSE(std::isfinite(fill(*h))) << "a zero full value is not clamped";
  EXPECT_FALSE(shown(*h));
  EXPECT_TRUE(h->spriteRenderer()->hasOwnMaterial()) << "the fill goes to the bar's own material, not a shared one";
}

TEST_F(HealthTest, ABarKeepsTheTemplatesWorldSizeUnderAScaledOwner) {
  owner->transform().setLocalScale({2, 2, 2});
  SceneObject& child = world->make("Scaled child", &owner->transform());
  // The scales multiply to 2, 8, 1 in the world, so this bar needs a local y of 0.5 / 8 = 0.0625
  // to stay 0.5 high.
  child.transform().setLocalScale({1, 4, 0.5f});
  Health* onOwner = manager->CreateHealth(10, {}, owner->transform());
  Health* onChild = manager->CreateHealth(10, {}, child.transform());
  EXPECT_TRUE(near(onOwner->transform().localScale(), {1, 0.25f, 0.5f})) << "half the template's scale";
  EXPECT_TRUE(near(onOwner->transform().worldScale(), {2, 0.5f, 1}));
  EXPECT_TRUE(near(onChild->transform().worldScale(), {2, 0.5f, 1}));

  SceneObject& flat = world->make("Flat");
  // Keeping the world size means dividing by the owner's scale, and here the x divisor is zero.
  flat.transform().setLocalScale({0, 1, 1});
  Health* onFlat = manager->CreateHealth(10, {}, flat.transform());
  EXPECT_TRUE(std::isfinite(onFlat->transform().localScale().x)) << "a flat owner never gives an infinite scale";
}

TEST_F(HealthTest, LockedBarsHoldTheFixedRotationUntilTheyAreDisabledOnce) {
  manager->lockRotation = true;
  manager->rotationConstraint = {0, 0, 30};
  frames(1);  // the start step takes the rotation
  manager->rotationConstraint = {0, 0, 70};
  Health* held = manager->CreateHealth(10, {}, owner->transform());
  Health* dropped = manager->CreateHealth(10, {}, Quaternion::fromEulerDegrees({0, 0, 45}), owner->transform());
  EXPECT_NEAR(dropped->transform().rotation().zDegrees(), 45, 1e-3) << "the rotation form turns the new bar";
  // Disabling takes the bar off the manager's list and enabling does not put it back, so only the
  // other bar is still held.
  dropped->sceneObject().setActive(false);
  dropped->sceneObject().setActive(true);
  EXPECT_EQ(manager->healths().size(), 1u);

  for (float turn : {10.0f, 50.0f, 120.0f}) {
    owner->transform().setRotation(Quaternion::fromEulerDegrees({0, 0, turn}));
    frames(1);
    EXPECT_NEAR(held->transform().rotation().zDegrees(), 30, 1e-3) << "later changes of the constraint are ignored";
    EXPECT_NEAR(dropped->transform().rotation().zDegrees(), 45 + turn, 1e-3) << "an unlisted bar turns with its owner";
  }
  manager->lockRotation = false;
  // The bar was last held at 30 degrees under an owner at 120, which leaves it a local turn of
  // -90. With the owner back at 0, that is what shows.
  owner->transform().setRotation(Quaternion::fromEulerDegrees({0, 0, 0}));
  frames(1);
  EXPECT_NEAR(held->transform().rotation().zDegrees(), 30 - 120, 1e-3) << "unlocked: it turns with its owner";

  // A destroyed bar that stayed listed (no manager when it went) is skipped.
  manager->lockRotation = true;
  // With the slot empty, the destroyed bar cannot find the manager to leave its list, so a dead
  // entry stays for the locked update to meet.
  HealthManager::instance.reset();
  world->destroy(*owner);
  frames(1);
  HealthManager::instance = Ref<HealthManager>(manager);
  EXPECT_EQ(manager->healths().size(), 1u);
  EXPECT_NO_THROW(frames(2));
  EXPECT_EQ(log->count(LogLevel::Error), 0u);
}

TEST_F(HealthTest, FailuresAreReportedAndMakeNoBar) {
  SceneObject& lone = world->make("Lone bar");
  lone.add<SpriteRenderer>();
  lone.add<Health>();
  HealthManager::instance.reset();
  lone.setActive(false);
  // The second round of enabling and disabling proves that the warning is not repeated.
  lone.setActive(true);
  lone.setActive(false);
  EXPECT_EQ(log->count(LogLevel::Warning), 1u) << "disabled with no manager: reported once";

  SceneObject& noRenderer = world->make("No renderer");
  // Without a renderer the value must still be stored; only the drawing is left out, with a log
  // line.
  auto& blind = noRenderer.add<Health>();
  blind.LoadHealth(4);
  blind.setHealth(2);
  EXPECT_EQ(blind.health(), 2);
  EXPECT_TRUE(log->contains("has no sprite renderer"));

  size_t before = world->objectCount();
  manager->Source = Template::fromJson({{"name", "Not a bar"}}, "NotABar");
  EXPECT_EQ(manager->CreateHealth(5, {}, owner->transform()), nullptr);
  frames(1);
  EXPECT_EQ(world->objectCount(), before) << "the clone without a bar is removed";
  // An empty template is the second failure. With the clone that had no bar, that makes the two
  // errors counted below.
  manager->Source.reset();
  EXPECT_EQ(manager->CreateHealth(5, {}, owner->transform()), nullptr);
  EXPECT_EQ(log->count(LogLevel::Error), 2u);
  EXPECT_TRUE(manager->healths().empty());
}

}  // namespace
