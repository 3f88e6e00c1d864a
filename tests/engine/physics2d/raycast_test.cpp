// 2D ray casts: the first collider from the origin, rays that start inside, gaps between rays,
// colliders that move with their transforms, layers, turned boxes, and the tree against a plain scan.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/core/Asset.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/DebugLines.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/World.h"

using namespace engine;
using tamble::testing::TempDir;
using tamble::testing::WorldTest;

namespace {

class RaycastTest : public WorldTest {
 protected:
  BoxCollider2D& box(const std::string& name, Vector2 at, Vector2 size = {1, 1}, Transform* parent = nullptr) {
    SceneObject& o = world->make(name, parent);
    o.transform().setPosition({at.x, at.y, 0});
    auto& c = o.add<BoxCollider2D>();
    c.setSize(size);
    return c;
  }
  static std::string hitName(const RayHit& h) { return h ? h.collider->name() : "none"; }
};

TEST_F(RaycastTest, ReportsTheFirstColliderFromTheOriginOnward) {
  box("A", {1, 0});
  box("B", {3, 0});
  box("C", {5, 0});
  struct Case {
    Vector2 origin, direction;
    float length;
    const char* expected;
    float distance;
  } cases[] = {
      {{-2, 0}, {1, 0}, 10, "A", 2.5f},      // nearest ahead
      {{2, 0}, {1, 0}, 10, "B", 0.5f},       // A lies behind the origin
      {{2, 0}, {-1, 0}, 10, "A", 0.5f},      // backwards
      {{-2, 0}, {1, 0}, 2.5f, "A", 2.5f},    // the length reaches the face exactly
      {{-2, 0}, {1, 0}, 2.4f, "none", 0},    // just short
      {{6, 0}, {1, 0}, 10, "none", 0},       // everything behind
      {{-2, 0.5f}, {1, 0}, 10, "A", 2.5f},   // along the top edge: edges count
      {{-2, 0.51f}, {1, 0}, 10, "none", 0},  // just above every box
      {{-2, 0}, {5, 0}, 10, "A", 2.5f},      // the direction's length does not matter
  };
  for (const auto& c : cases) {
    RayHit h = Physics2D::raycast(c.origin, c.direction, c.length);
    SCOPED_TRACE(std::to_string(c.origin.x) + "," + std::to_string(c.origin.y) + " len " + std::to_string(c.length));
    EXPECT_EQ(hitName(h), c.expected);
    if (h) {
      EXPECT_FLOAT_EQ(h.distance, c.distance);
      EXPECT_FLOAT_EQ(h.point.x, c.origin.x + c.distance * (c.direction.x > 0 ? 1 : -1));
    }
  }
}

TEST_F(RaycastTest, ARayThatStartsInsideAColliderReportsItAtDistanceZero) {
  box("Around", {0, 0}, {2, 2});
  box("Ahead", {0.5f, 0}, {0.2f, 0.2f});  // nearer face than Around's far side, but the origin is inside Around
  RayHit h = Physics2D::raycast({-0.5f, 0}, {1, 0}, 4);
  ASSERT_TRUE(h);
  EXPECT_EQ(h.collider->name(), "Around");
  EXPECT_FLOAT_EQ(h.distance, 0);
  EXPECT_FLOAT_EQ(h.point.x, -0.5f);
  // A ray of length 0 tests its origin alone.
  EXPECT_EQ(hitName(Physics2D::raycast({0.9f, 0.9f}, {1, 0}, 0)), "Around");
  EXPECT_EQ(hitName(Physics2D::raycast({3, 3}, {1, 0}, 0)), "none");
}

TEST_F(RaycastTest, AColliderWhollyBetweenThreeRaysIsNotFound) {
  // Three horizontal rays 1.7 apart over x from -2 to 2, as the lane judgement casts them.
  auto probe = [&](float noteY, float noteHeight) {
    box("Note", {0, noteY}, {1, noteHeight});
    int found = 0;
    for (float y : {0.0f, -1.7f, 1.7f})
      if (Physics2D::raycast({-2, y}, {1, 0}, 4)) ++found;
    world->destroy(*world->findFirst<BoxCollider2D>());
    frames(1);
    return found;
  };
  EXPECT_EQ(probe(0.85f, 1), 0);     // spans 0.35 .. 1.35: between the middle and the upper ray
  EXPECT_EQ(probe(0.85f, 1.7f), 2);  // spans 0 .. 1.7: touches both rays with its edges
  EXPECT_EQ(probe(-1.3f, 1), 1);     // spans -1.8 .. -0.8: the lower ray only
  EXPECT_EQ(probe(-2.3f, 1), 0);     // spans -2.8 .. -1.8: below the lower ray
}

TEST_F(RaycastTest, CollidersMoveWithTheirTransformsAndLeaveWhenDisabled) {
  SceneObject& parent = world->make("Parent");
  BoxCollider2D& c = box("Note", {0, 0}, {1, 1}, &parent.transform());
  EXPECT_TRUE(Physics2D::raycast({-3, 0}, {1, 0}, 6));
  // Moved by code between two queries, without a frame in between.
  c.transform().setPosition({0, 5, 0});
  EXPECT_FALSE(Physics2D::raycast({-3, 0}, {1, 0}, 6));
  EXPECT_TRUE(Physics2D::raycast({-3, 5}, {1, 0}, 6));
  // Moved through its parent.
  parent.transform().setPosition({0, -5, 0});
  EXPECT_TRUE(Physics2D::raycast({-3, 0}, {1, 0}, 6));
  // Scaled through its parent: the box grows to 4 x 4.
  parent.transform().setPosition({0, 0, 0});
  c.transform().setLocalPosition({0, 0, 0});
  parent.transform().setLocalScale({4, 4, 1});
  RayHit h = Physics2D::raycast({-3, 1.9f}, {1, 0}, 6);
  ASSERT_TRUE(h);
  EXPECT_FLOAT_EQ(h.distance, 1);
  // Offset and size changed in code.
  c.setSize({0.25f, 0.25f});
  c.setOffset({0, 0.5f});  // 0.5 local units = 2 world units up
  EXPECT_FALSE(Physics2D::raycast({-3, 0}, {1, 0}, 6));
  EXPECT_TRUE(Physics2D::raycast({-3, 2}, {1, 0}, 6));
  parent.transform().setLocalScale({1, 1, 1});
  c.setSize({1, 1});
  c.setOffset({0, 0});
  // Deactivated, disabled and destroyed colliders are not met.
  parent.setActive(false);
  EXPECT_FALSE(Physics2D::raycast({-3, 0}, {1, 0}, 6));
  parent.setActive(true);
  EXPECT_TRUE(Physics2D::raycast({-3, 0}, {1, 0}, 6));
  c.setEnabled(false);
  EXPECT_FALSE(Physics2D::raycast({-3, 0}, {1, 0}, 6));
  c.setEnabled(true);
  world->destroy(parent);
  EXPECT_TRUE(Physics2D::raycast({-3, 0}, {1, 0}, 6));  // alive until the end of the frame
  frames(1);
  EXPECT_FALSE(Physics2D::raycast({-3, 0}, {1, 0}, 6));
  EXPECT_EQ(world->service<Physics2D>().colliderCount(), 0u);
}

TEST_F(RaycastTest, TheDefaultLayersLeaveOutIgnoreRaycast) {
  BoxCollider2D& near = box("Near", {1, 0});
  box("Far", {3, 0});
  near.sceneObject().setLayer(kIgnoreRaycastLayer);
  EXPECT_EQ(hitName(Physics2D::raycast({0, 0}, {1, 0}, 10)), "Far");
  EXPECT_EQ(hitName(Physics2D::raycast({0, 0}, {1, 0}, 10, 1u << kIgnoreRaycastLayer)), "Near");
}

TEST_F(RaycastTest, TurnedBoxesAreMetOnTheirTurnedFaces) {
  BoxCollider2D& c = box("Diamond", {0, 0}, {2, 2});
  c.transform().setRotation(Quaternion::fromEulerDegrees({0, 0, 45}));
  // A 2 x 2 square turned by 45 degrees reaches sqrt(2) along x.
  RayHit h = Physics2D::raycast({-3, 0}, {1, 0}, 6);
  ASSERT_TRUE(h);
  EXPECT_NEAR(h.distance, 3 - std::sqrt(2.0f), 1e-4);
  EXPECT_NEAR(h.normal.x, -std::sqrt(0.5f), 1e-4);
  // Its unturned bounds would cover (0.9, 0.9); the turned square does not.
  EXPECT_FALSE(Physics2D::raycast({-3, 1.3f}, {1, 0}, 1.9f));
}

TEST_F(RaycastTest, TheTreeAgreesWithAPlainScan) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-50, 50), size(0.2f, 3);
  for (int i = 0; i < 400; ++i) box("B" + std::to_string(i), {pos(rng), pos(rng)}, {size(rng), size(rng)});
  // Some exact ties: two boxes at the same place; the first enabled wins in both.
  box("Twin1", {60, 0});
  box("Twin2", {60, 0});
  auto& physics = world->service<Physics2D>();
  std::uniform_real_distribution<float> angle(0, 6.2831853f), len(0, 120);
  for (int i = 0; i < 300; ++i) {
    Vector2 o{pos(rng), pos(rng)};
    float a = angle(rng);
    Vector2 d{std::cos(a), std::sin(a)};
    float l = i % 10 == 0 ? 0 : len(rng);
    RayHit t = physics.cast(o, d, l), s = physics.castScan(o, d, l);
    ASSERT_EQ(hitName(t), hitName(s)) << "ray " << i;
    if (t) {
      EXPECT_FLOAT_EQ(t.distance, s.distance);
    }
  }
  EXPECT_EQ(hitName(physics.cast({55, 0}, {1, 0}, 10)), "Twin1");
  EXPECT_EQ(hitName(physics.castScan({55, 0}, {1, 0}, 10)), "Twin1");
}

// The tree refreshes only what moved; the scan re-checks every collider first, so it is the truth
// to hold the tree to after moves of boxes, of their parents and grandparents, and re-parenting.
TEST_F(RaycastTest, TheTreeSeesEveryMoveWhileRefreshingOnlyWhatMoved) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-30, 30), step(-3, 3), scale(0.5f, 2);
  std::vector<Transform*> parents;
  for (int i = 0; i < 4; ++i) {
    Transform* up = i >= 2 ? parents[static_cast<size_t>(i - 2)] : nullptr;  // two of them nested
    parents.push_back(&world->make("P" + std::to_string(i), up).transform());
  }
  std::vector<BoxCollider2D*> boxes;
  for (int i = 0; i < 200; ++i) {
    Transform* parent = i % 5 == 0 ? parents[static_cast<size_t>(i / 5) % parents.size()] : nullptr;
    boxes.push_back(&box("B" + std::to_string(i), {pos(rng), pos(rng)}, {1.5f, 1.5f}, parent));
  }
  auto& physics = world->service<Physics2D>();
  for (int round = 0; round < 300; ++round) {
    Transform& b = boxes[rng() % boxes.size()]->transform();
    Transform& p = *parents[rng() % parents.size()];
    switch (round % 5) {
      case 0:
        b.setPosition(b.position() + Vector3{step(rng), step(rng), 0});
        break;
      case 1:
        p.setLocalPosition(p.localPosition() + Vector3{step(rng), step(rng), 0});
        break;
      case 2:
        p.setLocalScale({scale(rng), scale(rng), 1});
        break;
      case 3:
        b.setParent(rng() % 2 ? &p : nullptr);
        break;
      case 4:
        p.setLocalRotation(Quaternion::fromEulerDegrees({0, 0, step(rng) * 20}));
        break;
    }
    for (int k = 0; k < 3; ++k) {
      Vector2 o{pos(rng), pos(rng)};
      Vector2 d{step(rng), step(rng)};
      RayHit t = physics.cast(o, d, 60);  // first: it refreshes only from the move record
      RayHit s = physics.castScan(o, d, 60);
      ASSERT_EQ(hitName(t), hitName(s)) << "round " << round << ", ray " << k;
    }
  }
}

class RayDrawer : public Behaviour {
 protected:
  void onTick() override { DebugLines::drawRay({1, 2}, {3, 0}, 4, Color{1, 0, 0, 1}); }
};

TEST_F(RaycastTest, DebugLinesLastOneFrame) {
  auto& lines = world->service<DebugLines>();
  DebugLines::drawRay({0, 0}, {2, 0}, 4);
  ASSERT_EQ(lines.lines().size(), 1u);
  EXPECT_EQ(lines.lines()[0].direction, (Vector2{1, 0}));  // normalised
  EXPECT_EQ(lines.lines()[0].end(), (Vector2{4, 0}));
  EXPECT_EQ(lines.lines()[0].color, Color::white());
  frames(1);
  EXPECT_TRUE(lines.lines().empty());
  SceneObject& o = world->make("Drawer");
  o.add<RayDrawer>();
  frames(3);
  ASSERT_EQ(lines.lines().size(), 1u);  // the last frame's line only
  EXPECT_EQ(lines.lines()[0].frame, world->time().frameCount);
  EXPECT_EQ(lines.lines()[0].origin, (Vector2{1, 2}));
  EXPECT_FLOAT_EQ(lines.lines()[0].length, 4);
}

TEST_F(RaycastTest, BoxCollidersComeFromSceneData) {
  TempDir assets;
  Assets::setRoot(assets.path());
  std::filesystem::create_directories(assets.path() / "scenes");
  std::ofstream(assets.path() / "scenes/Boxes.json") << R"({"objects": [
    {"name": "Wide", "position": [0, 10, 0],
     "components": [{"type": "BoxCollider2D", "fields": {"size": [4, 1], "offset": [1, 0]}}]}]})";
  engine::SceneLoader::of(*world).loadNow("Boxes");
  RayHit h = Physics2D::raycast({-5, 10}, {1, 0}, 10);
  ASSERT_TRUE(h);
  EXPECT_FLOAT_EQ(h.distance, 4);  // left face at 1 - 2 = -1
  Assets::clearCache();
}

}  // namespace
