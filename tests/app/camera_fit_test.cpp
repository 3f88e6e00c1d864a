// Camera fitting: the closest authored shape gives the orthographic size; a 3D camera backs off on
// narrow screens.
#include "app/AspectRaito.h"
#include "app/CameraAspect3D.h"
#include "engine/render/Screen.h"
#include "tests/app/AppTest.h"

namespace tamble::testing {
namespace {

// The phone shapes the game authors, with sizes that tell them apart.
const std::vector<AspectFilter> kPhones = {{9, 16, 9.6f}, {9, 19.5f, 10.8f}, {9, 20, 11.1f}, {3, 4, 7.2f}};

TEST(AspectFilter, ShapeAndText) {
  EXPECT_FLOAT_EQ((AspectFilter{9, 16, 5}.Aspect()), 0.5625f);
  // A zero width or height counts as no shape at all and gives 0, so neither an infinity nor a NaN
  // gets into the comparisons.
  EXPECT_EQ((AspectFilter{0, 16, 5}.Aspect()), 0);
  EXPECT_EQ((AspectFilter{9, 0, 5}.Aspect()), 0);
  EXPECT_EQ((AspectFilter{9, 16, 5}.ToString()), "Width: 9, Height: 16, Aspect: 0.5625");
  EXPECT_EQ((AspectFilter{9, 19.5f, 5}.ToString()), "Width: 9, Height: 19.5, Aspect: 0.46153846");
}

TEST(AspectRaitoChoice, ClosestShapeWinsAndTheEarlierKeepsATie) {
  struct Case {
    const char* what;
    std::vector<AspectFilter> filters;
    float screen;
    float orthoSize;
  };
  // The winner has the smallest distance between its shape and the screen's. 1080 / 2340 is
  // 0.4615, the same as 9 / 19.5, while 9 / 20 is 0.45. Equal distances keep the earlier entry, so
  // the order of the list matters. A shapeless filter counts as 0: it is 0.5625 away from a 9:16
  // screen and loses to 3:4, which is 0.1875 away.
  const Case cases[] = {
      {"1080 x 1920 among 9:16 and 3:4", {{9, 16, 9.6f}, {3, 4, 7.2f}}, 1080.0f / 1920, 9.6f},
      {"1080 x 1920 among the phones", kPhones, 1080.0f / 1920, 9.6f},
      {"1080 x 2340 (9:19.5)", kPhones, 1080.0f / 2340, 10.8f},
      {"1080 x 2400 (9:20)", kPhones, 1080.0f / 2400, 11.1f},
      {"1536 x 2048 tablet (3:4)", kPhones, 1536.0f / 2048, 7.2f},
      {"two equal shapes: the first stays", {{9, 16, 1}, {18, 32, 2}}, 1080.0f / 1920, 1},
      {"a shapeless first filter gives way", {{0, 0, 3}, {3, 4, 7.2f}}, 1080.0f / 1920, 7.2f},
      {"a lone shapeless filter is all there is", {{0, 4, 3}}, 0.5f, 3},
      {"no filters: all zeros", {}, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(AspectRaito::Choose(c.filters, c.screen).orthoSize, c.orthoSize);
  }
}

class CameraFitTest : public AppTest {
 protected:
  // Makes a new camera object on every call and points the camera member at the newest one. The
  // default position has three different, non-zero parts, so a change to the wrong axis is
  // noticed.
  engine::SceneObject& cameraObject(engine::Vector3 at = {1, 2, -10}) {
    engine::SceneObject& o = world->make("Main Camera");
    o.transform().setLocalPosition(at);
    camera = &o.add<engine::Camera>();
    return o;
  }
  engine::Camera* camera = nullptr;
};

TEST_F(CameraFitTest, AspectRaitoSetsTheCameraAtSceneStartAndLogsTheChoice) {
  engine::Screen::setSize(1080, 1920);
  engine::SceneObject& o = cameraObject();
  auto& fit = o.add<AspectRaito>();
  fit.filters = kPhones;
  // Publishing happens as soon as the component is added, before any frame. The filters are set
  // after that, so the choice itself has to wait for the first frame.
  EXPECT_EQ(AspectRaito::instance.get(), &fit) << "it publishes itself when it wakes";
  frames(1);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 9.6f);
  EXPECT_TRUE(log->contains("Width: 9, Height: 16, Aspect: 0.5625"));
}

TEST_F(CameraFitTest, AspectRaitoWithoutFiltersLeavesTheCameraVisible) {
  engine::SceneObject& o = cameraObject();
  camera->orthographicSize = 6;
  o.add<AspectRaito>();
  frames(1);
  // Choosing from an empty list gives size 0, and a camera with that size would show nothing. The
  // authored 6 must stay, with one warning logged.
  EXPECT_EQ(camera->orthographicSize, 6);
  EXPECT_EQ(log->count(engine::LogLevel::Warning), 1u);
}

TEST_F(CameraFitTest, CameraAspect3DBacksOffOnNarrowScreensOnly) {
  struct Case {
    int width, height;
    float move;
  };
  // Design shape 960 x 1600 = 0.6, depth 5.
  for (const Case& c : {Case{1000, 2000, 0.5f}, Case{1500, 2000, 0}, Case{960, 1600, 0}, Case{100, 2000, 2.75f}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // The screen size has to be set before the component is added: the camera moves during add,
    // and the position is read below without running a frame.
    engine::Screen::setSize(c.width, c.height);
    engine::SceneObject& o = cameraObject({1, 2, -10});
    o.add<CameraAspect3D>();
    engine::Vector3 p = o.transform().localPosition();
    // The move is the shortfall in shape times the depth. For 1000 x 2000 that is (0.6 - 0.5) * 5
    // = 0.5, and for 100 x 2000 it is (0.6 - 0.05) * 5 = 2.75. Screens as wide as the design or
    // wider do not move the camera.
    EXPECT_NEAR(p.z, -10 + c.move, 1e-5);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
  }
}

TEST_F(CameraFitTest, CameraAspect3DMovesAtMostDepthWhicheverWayItPoints) {
  engine::Screen::setSize(1000, 2000);
  engine::SceneObject& o = cameraObject({0, 0, 3});
  o.setActive(false);  // authored fields are in place before it wakes
  auto& fit = o.add<CameraAspect3D>();
  fit.width = 3000;
  fit.height = 1000;  // design shape 3: 2.5 wider than the screen, clamped to 1
  fit.depth = -4;
  o.setActive(true);
  // The clamped factor 1 times depth -4 takes z from 3 to -1. Without the clamp it would be 2.5 *
  // -4, ending at -7.
  EXPECT_NEAR(o.transform().localPosition().z, 3 - 4, 1e-5);
}

}  // namespace
}  // namespace tamble::testing
