// What the desktop renderer draws, read back from the pixels of a software-rendered surface: the
// camera's placement, draw order, UI fills and sliders, texts, the letterbox bars, the shake, the
// debug lines, textures that change, and the test-ad overlays.
#include <gtest/gtest.h>

#include "backends/sdl/AdOverlay.h"
#include "engine/physics2d/DebugLines.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "sdk/adservice/AdService.h"
#include "tests/backends/sdl/Target.h"

namespace tamble::testing {
namespace {

using engine::Color;
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};
const Rgb kBack = rgbOf(TargetTest::kBackground);

// World point (x, y) as a pixel of the 90 x 160 viewport: 10 pixels a unit, origin at the centre.
int px(float x) { return 45 + static_cast<int>(std::lround(x * 10)); }
int py(float y) { return 80 - static_cast<int>(std::lround(y * 10)); }

class SceneRendererTest : public TargetTest {
 protected:
  engine::SceneObject& canvas() {
    if (!canvas_) {
      canvas_ = &world->make("Canvas");
      canvas_->add<engine::ui::Canvas>();
    }
    return *canvas_;
  }
  template <class T>
  T& element(engine::Vector3 where, engine::Vector2 size) {
    engine::SceneObject& o = world->make("Element", &canvas().transform());
    o.transform().setPosition(where);
    T& e = o.add<T>();
    e.size = size;
    return e;
  }
  engine::SceneObject* canvas_ = nullptr;
};

TEST_F(SceneRendererTest, TheCameraPlacesSpritesAndTheBackgroundFillsTheRest) {
  square(kRed, {2, 3}, 2);
  draw();
  EXPECT_TRUE(at(px(2), py(3)).near(rgbOf(kRed)));
  EXPECT_TRUE(at(px(2.9f), py(2.1f)).near(rgbOf(kRed)));  // just inside its corner
  EXPECT_TRUE(at(px(3.2f), py(3)).near(kBack));           // just outside
  EXPECT_TRUE(at(px(0), py(0)).near(kBack));
  // The camera moves and the sprite stays in the world: it is now at the centre.
  camera->transform().setPosition({2, 3, -10});
  draw();
  EXPECT_TRUE(at(px(0), py(0)).near(rgbOf(kRed)));
  EXPECT_TRUE(at(px(2), py(3)).near(kBack));
}

TEST_F(SceneRendererTest, TurnedAndScaledSpritesFollowTheirTransform) {
  engine::SpriteRenderer& r = square(kRed, {0, 0}, 1);
  r.transform().setLocalScale({4, 1, 1});  // 4 units wide, 1 high
  draw();
  EXPECT_TRUE(at(px(1.8f), py(0)).near(rgbOf(kRed)));
  EXPECT_TRUE(at(px(0), py(1.5f)).near(kBack));
  r.transform().setLocalRotation(engine::Quaternion::fromEulerDegrees({0, 0, 90}));  // now 1 wide, 4 high
  draw();
  EXPECT_TRUE(at(px(0), py(1.8f)).near(rgbOf(kRed)));
  EXPECT_TRUE(at(px(1.8f), py(0)).near(kBack));
}

TEST_F(SceneRendererTest, DrawOrderIsSortOrderThenEnableOrderAndUiOnTop) {
  square(kRed, {0, 0}, 2, /*order=*/5);
  square(kGreen, {0.5f, 0}, 2, /*order=*/0);  // made later, but a lower order: under the red one
  square(kBlue, {-0.5f, 0}, 2, /*order=*/5);  // same order as red, enabled later: over it
  draw();
  EXPECT_TRUE(at(px(1.2f), py(0)).near(rgbOf(kGreen)));
  EXPECT_TRUE(at(px(0.7f), py(0)).near(rgbOf(kRed)));
  EXPECT_TRUE(at(px(-0.2f), py(0)).near(rgbOf(kBlue)));
  auto& img = element<engine::ui::Image>({0, 0}, {1, 1});
  img.color = {1, 1, 1, 1};
  draw();
  EXPECT_TRUE(at(px(0), py(0)).near({255, 255, 255}));  // the canvas draws over every sprite
  img.sceneObject().setActive(false);
  draw();
  EXPECT_TRUE(at(px(0), py(0)).near(rgbOf(kBlue)));
}

TEST_F(SceneRendererTest, TintsMultiplyAndTranslucencyBlends) {
  engine::SpriteRenderer& r = square({1, 1, 1, 1}, {0, 0}, 2);
  r.color = {1, 0.5f, 0, 1};
  r.material().color = {0.5f, 1, 1, 1};
  draw();
  EXPECT_TRUE(at(px(0), py(0)).near({128, 128, 0}));
  r.color = {1, 1, 1, 0.5f};
  r.material().color = {1, 1, 1, 1};
  draw();
  Rgb mid{(255 + kBack.r) / 2, (255 + kBack.g) / 2, (255 + kBack.b) / 2};
  EXPECT_TRUE(at(px(0), py(0)).near(mid, 10)) << at(px(0), py(0));
}

TEST_F(SceneRendererTest, ImageFillsFromEitherEdge) {
  struct Case {
    engine::ui::Image::FillMethod method;
    engine::ui::Image::FillOrigin origin;
    float amount;
    float filledX, filledY, emptyX, emptyY;  // world points that must be green, and background
  } cases[] = {
      {engine::ui::Image::FillMethod::Horizontal, engine::ui::Image::FillOrigin::Start, 0.25f, -1.7f, 0, -0.5f, 0},
      {engine::ui::Image::FillMethod::Horizontal, engine::ui::Image::FillOrigin::End, 0.25f, 1.7f, 0, 0.5f, 0},
      {engine::ui::Image::FillMethod::Vertical, engine::ui::Image::FillOrigin::Start, 0.5f, 0, -1.5f, 0, 0.5f},
      {engine::ui::Image::FillMethod::Vertical, engine::ui::Image::FillOrigin::End, 0.5f, 0, 1.5f, 0, -0.5f},
  };
  auto& img = element<engine::ui::Image>({0, 0}, {4, 4});
  img.color = kGreen;
  for (const Case& c : cases) {
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.setFillAmount(c.amount);
    draw();
    EXPECT_TRUE(at(px(c.filledX), py(c.filledY)).near(rgbOf(kGreen))) << c.filledX << "," << c.filledY;
    EXPECT_TRUE(at(px(c.emptyX), py(c.emptyY)).near(kBack)) << c.emptyX << "," << c.emptyY;
  }
  img.setFillAmount(0);
  draw();
  EXPECT_TRUE(at(px(-1.7f), py(0)).near(kBack));
}

TEST_F(SceneRendererTest, SlidersShowTheirValueOverTheirBackground) {
  auto& s = element<engine::ui::Slider>({0, 0}, {4, 1});
  s.color = kBlue;
  s.fillColor = kRed;
  s.setMaxValue(4);
  s.setValue(1);
  draw();
  EXPECT_TRUE(at(px(-1.7f), py(0)).near(rgbOf(kRed)));
  EXPECT_TRUE(at(px(-0.5f), py(0)).near(rgbOf(kBlue)));
  s.direction = engine::ui::Slider::Direction::RightToLeft;
  s.setValue(3);
  draw();
  EXPECT_TRUE(at(px(-0.5f), py(0)).near(rgbOf(kRed)));
  EXPECT_TRUE(at(px(-1.7f), py(0)).near(rgbOf(kBlue)));
}

TEST_F(SceneRendererTest, TextsAreDrawnInTheirColourWhereTheirAlignmentPutsThem) {
  ASSERT_TRUE(scene->fonts().available()) << "install fonts-dejavu-core";
  auto& t = element<engine::ui::Text>({0, 0}, {8, 3});
  t.text = "Week 3";
  t.fontSize = 1.2f;
  t.color = {1, 1, 0, 1};
  // The share of yellow pixels in the left and right halves of the text's box.
  auto halves = [&] {
    int left = 0, right = 0;
    for (int y = py(1.5f); y < py(-1.5f); ++y)
      for (int x = px(-4); x < px(4); ++x)
        if (at(x, y).near({255, 255, 0}, 60)) (x < px(0) ? left : right)++;
    return std::pair{left, right};
  };
  draw();
  auto [l0, r0] = halves();
  EXPECT_GT(l0 + r0, 40) << "no text drawn";
  EXPECT_NEAR(l0, r0, (l0 + r0) / 3.0) << "centred";
  t.alignment = engine::ui::TextAlignment::MiddleLeft;
  draw();
  auto [l1, r1] = halves();
  EXPECT_GT(l1, 3 * r1 + 1);
  t.alignment = engine::ui::TextAlignment::MiddleRight;
  draw();
  auto [l2, r2] = halves();
  EXPECT_GT(r2, 3 * l2 + 1);
  t.text.clear();
  draw();
  auto [l3, r3] = halves();
  EXPECT_EQ(l3 + r3, 0);
}

TEST_F(SceneRendererTest, TheViewportIsLetterboxedWithBars) {
  square(kRed, {0, 0}, 2);
  draw({40, 0, kW, kH});  // the surface is 130 wide: 40 pixels of bar on the left
  EXPECT_EQ(at(10, 80), (Rgb{0, 0, 0}));
  EXPECT_TRUE(at(40 + 2, 5).near(kBack));
  EXPECT_TRUE(at(40 + px(0), py(0)).near(rgbOf(kRed)));
}

TEST_F(SceneRendererTest, AShakeMovesThePicture) {
  square(kRed, {0, 0}, 1);
  scene->shake = {8, 0};
  draw();
  EXPECT_TRUE(at(px(0) + 8, py(0)).near(rgbOf(kRed)));
  EXPECT_TRUE(at(px(-0.4f), py(0)).near(kBack));
}

TEST_F(SceneRendererTest, ChangedTexturesAreUploadedAgain) {
  engine::SpriteRenderer& r = square(kRed, {0, 0}, 2);
  draw();
  ASSERT_TRUE(at(px(0), py(0)).near(rgbOf(kRed)));
  std::vector<uint8_t> blue;
  for (int i = 0; i < 16; ++i) blue.insert(blue.end(), {0, 0, 255, 255});
  r.sprite->texture->setPixels(blue);
  draw();
  EXPECT_TRUE(at(px(0), py(0)).near(rgbOf(kBlue)));
}

TEST_F(SceneRendererTest, DebugLinesShowOnlyWhenAskedAndStayABriefMoment) {
  bool cast = true;
  world->addHook(engine::Stage::AfterTicks, [&] {
    if (cast) engine::DebugLines::drawRay({-4, 2}, {1, 0}, 8, {1, 1, 1, 1});
  });
  // A white pixel in the column at x = 0 within a pixel of row `y`.
  auto lineAt = [&](int y) {
    for (int dy = -1; dy <= 1; ++dy)
      if (at(px(0), y + dy).near({255, 255, 255}, 30)) return true;
    return false;
  };
  frames(1);
  draw();
  EXPECT_FALSE(lineAt(py(2))) << "hidden unless asked for";
  scene->showDebugLines = true;
  frames(1);
  draw();
  EXPECT_TRUE(lineAt(py(2)));
  EXPECT_TRUE(at(px(0), py(1)).near(kBack));
  // A tap's rays are cast in one frame; they stay on screen long enough to be seen.
  cast = false;
  frames(3);
  draw();
  EXPECT_TRUE(lineAt(py(2)));
  run(scene->debugLineSeconds + 0.1);
  draw();
  EXPECT_FALSE(lineAt(py(2)));
}

// The test ads on a 360 x 640 viewport, where a density-independent pixel is one pixel.
class AdOverlayDrawTest : public TargetTest {
 protected:
  AdOverlayDrawTest() : TargetTest(360, 640) {
    adservice::resetForTests();
    adservice::setAutoClose(false);
    service().settings().videoSeconds = 5;
    scene->addOverlay([this](backends::sdl::SceneRenderer& r, const backends::sdl::Viewport& vp) { ads.draw(r, vp); });
  }
  ~AdOverlayDrawTest() override { adservice::resetForTests(); }
  adservice::AdService& service() { return adservice::AdService::get(); }
  void drawAll() { draw({0, 0, 360, 640}); }
  backends::sdl::AdOverlay ads;
};

TEST_F(AdOverlayDrawTest, BannersSitWhereTheirPositionPutsThem) {
  auto t = service().addBanner({adservice::Network::AdMob, adservice::Kind::Banner, "b"},
                               adservice::Position::BottomCenter, {320, 50, false}, true, nullptr);
  drawAll();
  EXPECT_TRUE(at(330, 615).near(kBack)) << "not drawn before it is loaded";
  service().setBannerLoaded(t);
  drawAll();
  keep("ad-banner");
  const Rgb card{247, 247, 242};
  EXPECT_TRUE(at(330, 600).near(card)) << at(330, 600);
  EXPECT_TRUE(at(330, 580).near(kBack)) << "above the banner";
  EXPECT_TRUE(at(10, 615).near(kBack)) << "beside it";
  service().setBannerPosition(t, adservice::Position::TopCenter);
  drawAll();
  EXPECT_TRUE(at(330, 40).near(card));
  EXPECT_TRUE(at(330, 600).near(kBack));
  service().setBannerVisible(t, false);
  drawAll();
  EXPECT_TRUE(at(330, 40).near(kBack));
}

TEST_F(AdOverlayDrawTest, AFullScreenVideoCoversTheGameWithItsCountdownAndCloseButton) {
  square(kRed, {0, 0}, 4);
  adservice::AdService::Presentation p;
  p.unit = {adservice::Network::Placement, adservice::Kind::Rewarded, "rewardedVideo"};
  p.video = p.rewarded = true;
  ASSERT_TRUE(service().present(std::move(p)));
  run(2.5);  // half of the video
  drawAll();
  keep("ad-rewarded");
  Rgb cover = at(5, 320);
  EXPECT_LT(cover.r + cover.g + cover.b, 90) << cover;
  EXPECT_GT(at(311, 34).r, 200) << "the close button";
  const Rgb accent{41, 140, 242}, track{209, 214, 224};
  EXPECT_TRUE(at(100, 406).near(accent, 12)) << at(100, 406);
  EXPECT_TRUE(at(250, 406).near(track, 12)) << at(250, 406);
  service().closeFullScreen();
  drawAll();
  EXPECT_TRUE(at(5, 320).near(kBack));
}

}  // namespace
}  // namespace tamble::testing
