// Animators: parameters select authored states in order; states show sprites, flip-books, tints and
// scales on the sprite renderer or UI image of their object.
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Asset.h"
#include "engine/core/Transform.h"
#include "engine/meta/DataError.h"
#include "engine/meta/Json.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "tests/support/World.h"

using namespace engine;
using tamble::testing::TempDir;
using tamble::testing::WorldTest;

namespace {

// Runs Animators in a test world over a temporary asset folder. Tests load a scene written as JSON
// or build the animator by hand, then write parameters and read back the state name and what the
// renderer or image shows. A shown frame is known by the x of its sprite's rect, so the sheet,
// frame() and frameOf() have to agree on one pixel per frame. The asset root and cache are static,
// so the fixture points the root at its own folder first and clears the cache at the end.
class AnimatorTest : public WorldTest {
 protected:
  AnimatorTest() {
    Assets::setRoot(assets.path());
    // Neither savePng's target folder nor the one load() writes to exists yet, and an ofstream
    // does not create folders.
    std::filesystem::create_directories(assets.path() / "sprites");
    std::filesystem::create_directories(assets.path() / "scenes");
    // Eight 1 x 1 frames side by side, each its own shade of grey.
    std::vector<uint8_t> px;
    // Four bytes per pixel, of which only the first varies; the largest, 7 * 30 = 210, still fits
    // a byte.
    for (int i = 0; i < 8; ++i) px.insert(px.end(), {static_cast<uint8_t>(i * 30), 0, 0, 255});
    Texture::fromPixels(8, 1, px)->savePng(assets.path() / "sprites/frames.png");
  }
  // This body runs before the members and the base class are destroyed, so the cache is emptied
  // while the folder still exists.
  ~AnimatorTest() override { Assets::clearCache(); }
  static std::string frame(int i) {
    return R"({"asset": "sprites/frames.png", "rect": [)" + std::to_string(i) + R"(, 0, 1, 1]})";
  }
  // A missing sprite gives -1, which cannot be mistaken for frames 0 to 7.
  static int frameOf(const std::shared_ptr<Sprite>& s) { return s ? static_cast<int>(s->rect.x) : -1; }
  // Takes the objects without their enclosing brackets and overwrites scene A. The unnamed stream
  // closes at the end of its statement, so the file is complete before loadNow reads it.
  void load(const std::string& objects) {
    std::ofstream(assets.path() / "scenes/A.json") << R"({"objects": [)" + objects + "]}";
    engine::SceneLoader::of(*world).loadNow("A");
  }
  TempDir assets;
};

TEST_F(AnimatorTest, GradesAndMissesLookDifferent) {
  // The authored scale of 2 and alpha of 0.5 differ from plain defaults, so going back to the
  // authored look can be told from a reset.
  load(R"({"name": "Result", "scale": [2, 2, 1], "components": [
    {"type": "SpriteRenderer", "fields": {"sprite": )" +
       frame(0) + R"(, "color": [1, 1, 1, 0.5]}},
    {"type": "Animator", "fields": {"parameters": [{"name": "Check", "type": "Int"}], "states": [
      {"name": "Grade1", "when": [{"parameter": "Check", "value": 1}], "frames": [)" +
       frame(1) +
       R"(], "tint": [1, 1, 0, 1]},
      {"name": "Grade2", "when": [{"parameter": "Check", "value": 2}], "frames": [)" +
       frame(2) + R"(]},
      {"name": "Miss", "when": [{"parameter": "Check", "value": 3}], "frames": [)" +
       frame(3) + R"(], "scale": [1.5, 1.5, 1]}]}}]})");
  auto* anim = world->findFirst<Animator>();
  auto* r = world->findFirst<SpriteRenderer>();
  ASSERT_TRUE(anim && r);
  // Check starts at 0 and the states ask for 1, 2 and 3, so none holds.
  EXPECT_EQ(anim->stateIndex(), -1);
  EXPECT_EQ(frameOf(r->sprite), 0);
  struct Case {
    int check;
    const char* state;
    int frame;
    Color color;
    // A state's scale multiplies the authored one: Miss gives 2 * 1.5 = 3.
    float scale;
  } cases[] = {
      {1, "Grade1", 1, {1, 1, 0, 1}, 2},
      {2, "Grade2", 2, {1, 1, 1, 0.5f}, 2},  // no tint: the authored colour comes back
      {3, "Miss", 3, {1, 1, 1, 0.5f}, 3},
      {0, "", 0, {1, 1, 1, 0.5f}, 2},  // resting: the authored look
      {3, "Miss", 3, {1, 1, 1, 0.5f}, 3},
  };
  // The cases share one animator, so their order matters: each must undo the one before, and the
  // second Miss shows 3 again because scales do not pile up.
  for (const auto& c : cases) {
    anim->setInteger("Check", c.check);
    SCOPED_TRACE(c.check);
    EXPECT_EQ(anim->getInteger("Check"), c.check);
    EXPECT_EQ(anim->stateName(), c.state);
    EXPECT_EQ(frameOf(r->sprite), c.frame);
    EXPECT_EQ(r->color, c.color);
    EXPECT_FLOAT_EQ(r->transform().localScale().x, c.scale);
  }
}

TEST_F(AnimatorTest, BackgroundCharactersDanceOrStandStill) {
  // Dance has no conditions and would hold at any time, so it has to come after Stand.
  load(R"({"name": "Boy", "components": [
    {"type": "Image", "fields": {"sprite": )" +
       frame(7) + R"(}},
    {"type": "Animator", "fields": {"parameters": [{"name": "Stop", "type": "Bool", "value": 1}], "states": [
      {"name": "Stand", "when": [{"parameter": "Stop"}], "frames": [)" +
       frame(0) + R"(]},
      {"name": "Dance", "frames": [)" +
       frame(4) + "," + frame(5) + "," + frame(6) + R"(], "frameRate": 10}]}}]})");
  auto* anim = world->findFirst<Animator>();
  auto* img = world->findFirst<ui::Image>();
  ASSERT_TRUE(anim && img);
  EXPECT_TRUE(anim->getBool("Stop"));
  EXPECT_EQ(anim->stateName(), "Stand");  // shown from the start
  EXPECT_EQ(frameOf(img->sprite), 0);
  run(0.5);
  EXPECT_EQ(frameOf(img->sprite), 0);  // a still
  anim->setBool("Stop", false);
  EXPECT_EQ(anim->stateName(), "Dance");
  EXPECT_EQ(frameOf(img->sprite), 4);
  // The extra millisecond steps clear of the frame boundary: 0.101 s at 10 frames a second is the
  // second frame.
  run(0.1 + 1e-3);
  EXPECT_EQ(frameOf(img->sprite), 5);
  // 0.301 s in all is step 3, which wraps to the first of three frames.
  run(0.2);
  EXPECT_EQ(frameOf(img->sprite), 4);  // looped round
  Time::setTimeScale(0);
  run(1);
  EXPECT_EQ(frameOf(img->sprite), 4);  // scaled time stands still
  anim->useRealTime = true;
  // The stopped second is not caught up: 0.402 s is step 4, the second frame, while 1.402 s would
  // show sheet frame 6.
  run(0.1 + 1e-3);
  EXPECT_EQ(frameOf(img->sprite), 5);
  Time::setTimeScale(1);
  anim->setBool("Stop", true);
  EXPECT_EQ(frameOf(img->sprite), 0);
  anim->setBool("Stop", false);
  // frame() counts within the state's own list, so 0 here means sheet frame 4.
  EXPECT_EQ(anim->frame(), 0);  // a state begins at its first frame
}

TEST_F(AnimatorTest, TheFirstStateWhoseConditionsHoldWins) {
  SceneObject& o = world->make("Lane");
  auto& r = o.add<SpriteRenderer>();
  r.color = Color::white();
  auto& anim = o.add<Animator>();
  anim.parameters = {{"Pass", AnimatorParameter::Type::Bool, 0},
                     {"Miss", AnimatorParameter::Type::Bool, 0},
                     {"Level", AnimatorParameter::Type::Int, 0}};
  using Op = AnimatorCondition::Op;
  AnimatorState pass{"Pass", {{"Pass", Op::Equal, 1}}, {}, 10, true, {0, 1, 0, 1}, {NAN, NAN, NAN}};
  AnimatorState miss{"Miss", {{"Miss", Op::Equal, 1}}, {}, 10, true, {1, 0, 0, 1}, {NAN, NAN, NAN}};
  // Both conditions must hold, so 5 passes the first but fails the second.
  AnimatorState high{
      "High",         {{"Level", Op::GreaterOrEqual, 3}, {"Level", Op::NotEqual, 5}}, {}, 10, true, {0, 0, 1, 1},
      {NAN, NAN, NAN}};
  anim.states = {pass, miss, high};
  // The fields were assigned directly, not loaded from a scene, so the test asks for the first
  // evaluation itself.
  anim.evaluate();
  anim.setBool("Miss", true);
  EXPECT_EQ(anim.stateName(), "Miss");
  anim.setBool("Pass", true);
  EXPECT_EQ(anim.stateName(), "Pass");  // listed first
  EXPECT_EQ(r.color, (Color{0, 1, 0, 1}));
  // Pass and Miss are listed before High and would hide it if either stayed true.
  anim.setBool("Pass", false);
  anim.setBool("Miss", false);
  struct Case {
    int level;
    const char* state;
  } cases[] = {{2, ""}, {3, "High"}, {4, "High"}, {5, ""}, {6, "High"}};
  for (auto c : cases) {
    anim.setInteger("Level", c.level);
    EXPECT_EQ(anim.stateName(), c.state) << c.level;
  }
  // Unknown parameters: a warning, no change, and reads of false and 0.
  anim.setBool("Jump", true);
  EXPECT_TRUE(log->contains("no parameter 'Jump'"));
  EXPECT_FALSE(anim.getBool("Jump"));
  EXPECT_EQ(anim.getInteger("Jump"), 0);
  // A bool parameter holds 0 or 1 whatever integer is written to it.
  anim.setInteger("Pass", 7);
  EXPECT_EQ(anim.getInteger("Pass"), 1);
}

TEST_F(AnimatorTest, AFlipBookThatDoesNotLoopHoldsItsLastFrame) {
  // With no conditions the state holds from the start, so no parameter is needed.
  load(R"({"name": "Burst", "components": [{"type": "SpriteRenderer"},
    {"type": "Animator", "fields": {"states": [{"name": "Once", "loop": false, "frameRate": 20,
      "frames": [)" +
       frame(1) + "," + frame(2) + "," + frame(3) + R"(]}]}}]})");
  auto* r = world->findFirst<SpriteRenderer>();
  run(1);
  EXPECT_EQ(frameOf(r->sprite), 3);
  // Written by hand because load() would also load it, and only loadNow belongs inside the throw
  // check.
  std::ofstream(assets.path() / "scenes/Bad.json") << R"({"objects": [{"name": "X", "components": [
    {"type": "Animator", "fields": {"states": [{"name": "S", "when": [{"parameter": "P", "op": "~"}]}]}}]}]})";
  EXPECT_THROW(engine::SceneLoader::of(*world).loadNow("Bad"), DataError);
}

}  // namespace
