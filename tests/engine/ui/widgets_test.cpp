// UI widgets: image fill amounts, slider value and maximum, text alignment, element rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/core/Asset.h"
#include "engine/core/Transform.h"
#include "engine/meta/DataError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/World.h"

using namespace engine;
using namespace engine::ui;
using tamble::testing::TempDir;
using tamble::testing::WorldTest;

namespace {

// Checks the values that images, sliders and texts settle on, whether set from code or read from
// scene data. The setter tests read each value back at once, without running a frame, so clamping
// has to happen inside the setters. The scene test writes JSON into a temporary asset root, loads
// it and looks the widgets up by type.
class WidgetsTest : public WorldTest {};

TEST_F(WidgetsTest, FillAmountsStayBetweenZeroAndOne) {
  Image& img = world->make("Bar").add<Image>();
  EXPECT_FLOAT_EQ(img.fillAmount(), 1);  // a new image is whole
  struct Case {
    float in, out;
  } cases[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {1.5f / 3, 0.5f}, {-0.2f, 0}, {3, 1}, {NAN, 0}};
  for (auto c : cases) {
    img.setFillAmount(c.in);
    EXPECT_FLOAT_EQ(img.fillAmount(), c.out) << c.in;
  }
}

TEST_F(WidgetsTest, SlidersClampTheirValueToTheRange) {
  Slider& s = world->make("Pass").add<Slider>();
  int changes = 0;
  s.onValueChanged.addListener([&] { ++changes; });
  // Raising the maximum leaves the value alone and must not notify; the count of 2 further down
  // relies on that.
  s.setMaxValue(4);
  s.setValue(3);
  EXPECT_FLOAT_EQ(s.value(), 3);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.75f);
  s.setValue(4);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 1);
  s.setValue(9);
  EXPECT_FLOAT_EQ(s.value(), 4);
  EXPECT_EQ(changes, 2);  // 3, then 4; the 9 left it at 4
  s.setMaxValue(2);       // a smaller maximum pulls the value down
  EXPECT_FLOAT_EQ(s.value(), 2);
  s.setValue(0);
  s.setMaxValue(0);  // an empty range
  EXPECT_FLOAT_EQ(s.value(), 0);
  // Value over maximum would be 0 / 0 here, which is not a number, so the empty range has to be
  // handled apart.
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0);
  s.setMaxValue(10);
  s.setWholeNumbers(true);
  // Whole numbers round to the nearest, so 2.6 becomes 3 and is not cut to 2.
  s.setValue(2.6f);
  EXPECT_FLOAT_EQ(s.value(), 3);
  s.setValue(NAN);
  EXPECT_FLOAT_EQ(s.value(), 0);
}

TEST_F(WidgetsTest, WidgetsComeFromSceneDataWithNamedEnums) {
  TempDir assets;
  Assets::setRoot(assets.path());
  std::filesystem::create_directories(assets.path() / "scenes");
  std::ofstream(assets.path() / "scenes/W.json") << R"({"objects": [
    {"name": "Week", "components": [{"type": "Text", "fields": {"text": "Week 0", "fontSize": 0.8,
      "alignment": "LowerRight", "color": [1, 0, 0, 1], "raycastTarget": false}}]},
    {"name": "Miss", "components": [{"type": "Slider", "fields": {"maxValue": 4, "value": 7,
      "direction": "BottomToTop"}}]},
    {"name": "Load", "components": [{"type": "Image", "fields": {"fillAmount": 0.25, "fillMethod": "Vertical",
      "size": [6, 0.5], "pivot": [0, 0]}}]}]})";
  engine::SceneLoader::of(*world).loadNow("W");
  auto* text = world->findFirst<Text>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "Week 0");
  // One alignment name sets both axes: LowerRight gives 1 for right and -1 for down.
  EXPECT_EQ(text->horizontal(), 1);
  EXPECT_EQ(text->vertical(), -1);
  EXPECT_FALSE(text->raycastTarget);
  auto* slider = world->findFirst<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 4);  // authored beyond the maximum: clamped when it wakes
  EXPECT_EQ(slider->direction, Slider::Direction::BottomToTop);
  auto* img = world->findFirst<Image>();
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.25f);
  EXPECT_EQ(img->fillMethod, Image::FillMethod::Vertical);
  Vector3 corners[4];
  img->worldCorners(corners);
  // A pivot of (0, 0) puts the object's position at the lower left corner, so the 6 x 0.5 image
  // spans (0, 0) to (6, 0.5). Corner 2 is the one opposite corner 0.
  EXPECT_EQ(corners[0], (Vector3{0, 0, 0}));
  EXPECT_EQ(corners[2], (Vector3{6, 0.5f, 0}));

  std::ofstream(assets.path() / "scenes/Bad.json") << R"({"objects": [
    {"name": "T", "components": [{"type": "Text", "fields": {"alignment": "Sideways"}}]}]})";
  try {
    engine::SceneLoader::of(*world).loadNow("Bad");
    // FAIL leaves the test by returning, so the catch below is not what ends this path.
    FAIL() << "an unknown alignment was accepted";
  } catch (const DataError& e) {
    // The message must hold both the bad value and the field name, so that whoever edits the scene
    // can find the entry.
    EXPECT_NE(std::string(e.what()).find("Sideways"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("alignment"), std::string::npos) << e.what();
  }
  Assets::clearCache();
}

}  // namespace
