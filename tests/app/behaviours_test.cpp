// Small scene behaviours: effect objects that clear themselves, and the segmented loading panel.
#include "app/ClearObject.h"
#include "app/LoadingPanel.h"
#include "engine/render/ParticleEffect.h"
#include "tests/app/AppTest.h"

namespace tamble::testing {
namespace {

class BehavioursTest : public AppTest {};

TEST_F(BehavioursTest, ClearObjectWaitsItsTimeOrTheEffectsDurationInGameTime) {
  struct Case {
    float time, effect;  // effect < 0: no particle effect on the object
    double expected;
  };
  // The component's own time wins when set, even over a longer effect (2 against 5). With time 0
  // the effect's duration counts, and with neither the object goes at once.
  for (const Case& c : {Case{2, 5, 2}, Case{0, 0.75f, 0.75}, Case{0, -1, 0}}) {
    SCOPED_TRACE(std::to_string(c.time) + " / " + std::to_string(c.effect));
    engine::SceneObject& o = world->make("Hit Effect");
    if (c.effect >= 0) o.add<engine::ParticleEffect>().duration = c.effect;
    // The object is inactive while the component is added and its time set, so the component first
    // becomes active with the value of this case.
    o.setActive(false);
    o.add<ClearObject>().time = c.time;
    o.setActive(true);
    // The object is destroyed during the loop below. This reference can still be asked whether it
    // lives, while o must not be touched any more.
    engine::Ref<engine::SceneObject> ref(o);
    frames(1);  // it starts here
    double started = world->time().scaledTime;
    while (ref.alive() && world->time().scaledTime - started < 10) frames(1);
    // The wait gives up after 10 seconds of game time, so an object that is never removed fails
    // here instead of hanging the test.
    ASSERT_FALSE(ref.alive());
    // Removal happens on a frame, not at the exact moment, hence the tolerance of 1.5 / 60 = 0.025
    // seconds.
    EXPECT_NEAR(world->time().scaledTime - started, c.expected, 1.5 / 60);
  }
}

TEST_F(BehavioursTest, ClearObjectWaitsForGameTimeNotRealTime) {
  engine::SceneObject& o = world->make("Hit Effect");
  o.add<ClearObject>().time = 1;
  engine::Ref<engine::SceneObject> ref(o);
  frames(1);
  world->time().timeScale = 0;
  // Three seconds are well past the one-second wait, so a timer that ignored the time scale would
  // have removed the object by now.
  run(3);
  EXPECT_TRUE(ref.alive());
  world->time().timeScale = 1;
  run(1.1);
  EXPECT_FALSE(ref.alive());
}

class LoadingPanelTest : public AppTest {
 protected:
  // Builds four images below the panel's object and wires them by hand. No frame runs here, so
  // each test can still change the panel before it starts.
  LoadingPanelTest() {
    engine::SceneObject& o = world->make("Loading Panel");
    for (auto* image : {&load, &load1, &load2, &load3})
      *image = &world->make("bar", &o.transform()).add<engine::ui::Image>();
    panel = &o.add<LoadingPanel>();
    panel->load = load;
    panel->load1 = load1;
    panel->load2 = load2;
    panel->load3 = load3;
  }
  [[nodiscard]] std::vector<float> amounts() const {
    return {load->fillAmount(), load1->fillAmount(), load2->fillAmount(), load3->fillAmount()};
  }
  LoadingPanel* panel = nullptr;
  engine::ui::Image *load = nullptr, *load1 = nullptr, *load2 = nullptr, *load3 = nullptr;
};

TEST_F(LoadingPanelTest, StartZeroesEverything) {
  // Set before the first frame, so the panel's start has something to overwrite.
  panel->fill = 2;
  frames(1);
  EXPECT_EQ(panel->fill, 0);
  EXPECT_EQ(amounts(), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(LoadingPanelTest, SegmentsFillOneAfterAnotherAndUntouchedOnesKeepTheirAmount) {
  // Lets the panel start first; its reset to zero would otherwise wipe out the first case.
  frames(1);
  struct Case {
    float fill;
    std::vector<float> expected;  // load, load1, load2, load3; from all four at 0.25
  };
  // The first image shows the whole, fill / 3, and the others show one unit each. For 2.4 that is
  // 0.8, then 1, 1 and 2.4 - 2 = 0.4. A segment not yet reached is not written at all. Above 3,
  // and for NaN, none of the images change.
  const Case cases[] = {
      {0.3f, {0.1f, 0.3f, 0.25f, 0.25f}},   {1, {1.0f / 3, 1, 0.25f, 0.25f}},
      {1.5f, {0.5f, 1, 0.5f, 0.25f}},       {2, {2.0f / 3, 1, 1, 0.25f}},
      {2.4f, {0.8f, 1, 1, 0.4f}},           {3, {1, 1, 1, 1}},
      {3.5f, {0.25f, 0.25f, 0.25f, 0.25f}}, {std::numeric_limits<float>::quiet_NaN(), {0.25f, 0.25f, 0.25f, 0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    // 0.25 differs from both empty and full, so an image left alone can be told from one set to 0
    // or 1.
    for (auto* image : {load, load1, load2, load3}) image->setFillAmount(0.25f);
    panel->fill = c.fill;
    run(0.05);  // a few fixed ticks
    std::vector<float> got = amounts();
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-6) << "image " << i;
  }
}

TEST_F(LoadingPanelTest, MissingImagesAreSkipped) {
  panel->load2 = nullptr;
  frames(1);
  // 1.5 falls in the middle of the segment whose image was taken away. The total must still be
  // written, 1.5 / 3 = 0.5, and nothing logged as an error.
  panel->fill = 1.5f;
  run(0.05);
  EXPECT_FLOAT_EQ(load->fillAmount(), 0.5f);
  EXPECT_EQ(log->count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace tamble::testing
