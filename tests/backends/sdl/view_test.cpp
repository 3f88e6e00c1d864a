// The letterbox and the mapping of window points and touches to the engine's screen pixels.
#include "backends/sdl/View.h"

#include <gtest/gtest.h>

namespace backends::sdl {
namespace {

TEST(Letterbox, FitsTheDesignShapeCentredInAnyWindow) {
  struct Case {
    int dw, dh;
    Viewport want;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},       // the design size itself
      {1080, 1920, {0, 0, 1080, 1920}},   // the same shape on a dense screen
      {1920, 1080, {656, 0, 608, 1080}},  // landscape: bars left and right
      {540, 1200, {0, 120, 540, 960}},    // taller: bars above and below
      {541, 960, {0, 0, 540, 960}},       // one spare column: rounding keeps it centred
      {0, 0, {0, 0, 1, 1}},               // minimised: never an empty viewport
      {1, 1000, {0, 499, 1, 2}},
  };
  for (const Case& c : cases) {
    Viewport v = letterbox(c.dw, c.dh, 540, 960);
    SCOPED_TRACE(std::to_string(c.dw) + "x" + std::to_string(c.dh));
    EXPECT_EQ(v.x, c.want.x);
    EXPECT_EQ(v.y, c.want.y);
    EXPECT_EQ(v.w, c.want.w);
    EXPECT_EQ(v.h, c.want.h);
  }
}

TEST(Letterbox, HugeSizesDoNotOverflow) {
  Viewport v = letterbox(2'000'000'000, 2'000'000'000, 540, 960);
  EXPECT_EQ(v.h, 2'000'000'000);
  EXPECT_NEAR(v.w, 1'125'000'000, 1);
}

TEST(View, MapsWindowPointsThroughDensityAndBars) {
  // A 960 x 540 point landscape window with a 2x drawable: the viewport is 607 x 1080 pixels.
  View v(960, 540, 1920, 1080, 540, 960);
  EXPECT_FLOAT_EQ(v.pixelDensity(), 2);
  const Viewport& vp = v.viewport();
  // The viewport's top-left pixel is the engine's (0, h); its bottom-left the origin.
  engine::Vector2 topLeft = v.fromWindow(static_cast<float>(vp.x) / 2, 0);
  EXPECT_FLOAT_EQ(topLeft.x, 0);
  EXPECT_FLOAT_EQ(topLeft.y, static_cast<float>(vp.h));
  engine::Vector2 bottomLeft = v.fromWindow(static_cast<float>(vp.x) / 2, 540);
  EXPECT_FLOAT_EQ(bottomLeft.y, 0);
  // A click in the left bar lands left of the picture, where nothing can be hit.
  EXPECT_LT(v.fromWindow(10, 270).x, 0);
  // Touches come as fractions of the window: the centre is the centre.
  engine::Vector2 centre = v.fromTouch(0.5f, 0.5f);
  EXPECT_NEAR(centre.x, static_cast<float>(vp.w) / 2, 0.5f);
  EXPECT_NEAR(centre.y, static_cast<float>(vp.h) / 2, 0.5f);
  // And back.
  engine::Vector2 back = v.toWindow(v.fromWindow(123, 321));
  EXPECT_NEAR(back.x, 123, 1e-3);
  EXPECT_NEAR(back.y, 321, 1e-3);
}

}  // namespace
}  // namespace backends::sdl
