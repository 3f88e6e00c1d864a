// The draw list: what a frame shows, in order, with fills applied to corners and texture coordinates.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/World.h"

using namespace engine;
using namespace engine::ui;
using tamble::testing::WorldTest;

namespace {

class DrawListTest : public WorldTest {
 protected:
  DrawListTest() {
    texture = Texture::fromPixels(4, 2, std::vector<uint8_t>(32, 255));
    sheet = Sprite::make(texture, {}, 1);  // 4 x 2 units
  }
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Sprite> sheet;
  DrawList list;
};

TEST_F(DrawListTest, WorldRenderersFirstThenCanvasesInOrder) {
  SceneObject& canvasObj = world->make("Overlay");
  canvasObj.add<Canvas>();
  SceneObject& worldCanvas = world->make("Board");
  worldCanvas.add<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
  auto& label = world->make("Label", &canvasObj.transform()).add<Text>();
  label.text = "Week 3";
  auto& board = world->make("Tile", &worldCanvas.transform()).add<Image>();
  auto& front = world->make("Front").add<SpriteRenderer>();
  front.sprite = sheet;
  front.sortOrder = 1;
  auto& back = world->make("Back").add<SpriteRenderer>();
  back.sprite = sheet;
  auto& hidden = world->make("Hidden").add<SpriteRenderer>();
  hidden.sprite = sheet;
  hidden.visible = false;
  list.build(*world);
  std::vector<const Component*> order;
  for (const auto& d : list.items()) order.push_back(d.source);
  EXPECT_EQ(order, (std::vector<const Component*>{&back, &front, &board, &label}));
  EXPECT_EQ(list.items().back().kind, DrawItem::Kind::Text);
  EXPECT_EQ(*list.items().back().text, "Week 3");
}

TEST_F(DrawListTest, SpritesAreQuadsOfTheirSizeAndTheFillShaderCutsThem) {
  SceneObject& o = world->make("Bar");
  o.transform().setPosition({10, 0, 0});
  o.transform().setLocalScale({2, 1, 1});
  auto& r = o.add<SpriteRenderer>();
  r.sprite = sheet;
  r.color = {1, 0, 0, 1};
  list.build(*world);
  ASSERT_EQ(list.items().size(), 1u);
  const DrawItem& d = list.items()[0];
  EXPECT_EQ(d.corners[0], (Vector3{6, -1, 0}));  // 8 x 2 around (10, 0)
  EXPECT_EQ(d.corners[2], (Vector3{14, 1, 0}));
  EXPECT_EQ(d.uvs[0], (Vector2{0, 1}));  // bottom left shows the bottom row
  EXPECT_EQ(d.texture, texture.get());
  EXPECT_EQ(d.color, (Color{1, 0, 0, 1}));
  r.material().shader = Material::kHorizontalFill;
  r.material().setFloat("_Horizontal", 0.25f);
  list.build(*world);
  const DrawItem& cut = list.items()[0];
  EXPECT_EQ(cut.corners[0], (Vector3{6, -1, 0}));
  EXPECT_EQ(cut.corners[2], (Vector3{8, 1, 0}));  // a quarter of 8 units
  EXPECT_FLOAT_EQ(cut.uvs[2].x, 0.25f);
}

TEST_F(DrawListTest, ImageFillsAndSliderValuesShowAsCutQuads) {
  SceneObject& canvas = world->make("Canvas");
  canvas.add<Canvas>();
  auto& img = world->make("Load", &canvas.transform()).add<Image>();
  img.size = {4, 2};
  img.sprite = sheet;
  img.setFillAmount(0.5f);
  auto& slider = world->make("Miss", &canvas.transform()).add<Slider>();
  slider.size = {4, 1};
  slider.transform().setPosition({0, 5, 0});
  slider.setMaxValue(4);
  slider.setValue(1);
  list.build(*world);
  ASSERT_EQ(list.items().size(), 3u);
  const DrawItem& fill = list.items()[0];
  EXPECT_EQ(fill.corners[0], (Vector3{-2, -1, 0}));
  EXPECT_EQ(fill.corners[2], (Vector3{0, 1, 0}));
  EXPECT_FLOAT_EQ(fill.uvs[1].x, 0.5f);
  const DrawItem& background = list.items()[1];
  const DrawItem& value = list.items()[2];
  EXPECT_EQ(background.corners[2], (Vector3{2, 5.5f, 0}));
  EXPECT_EQ(value.corners[2], (Vector3{-1, 5.5f, 0}));  // a quarter of the way
  EXPECT_EQ(value.color, slider.fillColor);
  // Vertical fills from the top keep the top rows.
  img.fillMethod = Image::FillMethod::Vertical;
  img.fillOrigin = Image::FillOrigin::End;
  img.setFillAmount(0.25f);
  list.build(*world);
  const DrawItem& top = list.items()[0];
  EXPECT_EQ(top.corners[0], (Vector3{-2, 0.5f, 0}));
  EXPECT_EQ(top.corners[2], (Vector3{2, 1, 0}));
  EXPECT_FLOAT_EQ(top.uvs[0].y, 0.25f);
  EXPECT_FLOAT_EQ(top.uvs[3].y, 0);
  // An empty fill draws nothing, an empty slider only its background.
  img.setFillAmount(0);
  slider.setValue(0);
  list.build(*world);
  EXPECT_EQ(list.items().size(), 1u);
}

}  // namespace

namespace {

// A nine-slice keeps its edges at the sprite's scale: a 10 x 6 panel of a 20 x 20 texel sprite (10
// texels a unit) with 4-texel edges has 0.4-unit corners showing the corner texels, and a stretched
// middle; a partly filled one, and one too small for its edges, are drawn as they would be without.
TEST_F(DrawListTest, ASlicedImageKeepsItsEdgesAtTheSpritesScale) {
  auto panelTexture = Texture::fromPixels(20, 20, std::vector<uint8_t>(20 * 20 * 4, 255));
  SceneObject& canvas = world->make("Canvas");
  canvas.add<Canvas>();
  auto& img = world->make("Panel", &canvas.transform()).add<Image>();
  img.sprite = Sprite::make(panelTexture, {}, 10);
  img.size = {10, 6};
  img.slice = 4;
  list.build(*world);
  ASSERT_EQ(list.items().size(), 9u);
  const DrawItem& corner = list.items()[0];  // bottom left
  EXPECT_FLOAT_EQ(corner.corners[0].x, -5);
  EXPECT_FLOAT_EQ(corner.corners[1].x, -4.6f);
  EXPECT_FLOAT_EQ(corner.corners[3].y, -2.6f);
  EXPECT_FLOAT_EQ(corner.uvs[1].x, 0.2f) << "4 of 20 texels across";
  EXPECT_FLOAT_EQ(corner.uvs[0].y, 1) << "the bottom row";
  EXPECT_FLOAT_EQ(corner.uvs[3].y, 0.8f);
  const DrawItem& middle = list.items()[4];
  EXPECT_FLOAT_EQ(middle.corners[1].x - middle.corners[0].x, 9.2f);
  EXPECT_FLOAT_EQ(middle.uvs[1].x - middle.uvs[0].x, 0.6f);

  img.size = {0.6f, 6};  // narrower than two edges: each edge takes half
  list.build(*world);
  ASSERT_EQ(list.items().size(), 6u) << "no middle column";
  EXPECT_FLOAT_EQ(list.items()[0].corners[1].x - list.items()[0].corners[0].x, 0.3f);

  img.size = {10, 6};
  img.setFillAmount(0.5f);
  list.build(*world);
  EXPECT_EQ(list.items().size(), 1u);
}

}  // namespace
