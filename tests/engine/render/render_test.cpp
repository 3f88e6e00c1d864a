// Textures from PNG files, sprites as rectangles of them, materials and their instances, cameras and
// the screen mapping, the draw order of renderers, particle-effect durations.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Asset.h"
#include "engine/core/Transform.h"
#include "engine/meta/DataError.h"
#include "engine/meta/Json.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/PngFiles.h"
#include "tests/support/World.h"

using namespace engine;
using tamble::testing::ihdr;
using tamble::testing::pngOf;
using tamble::testing::TempDir;
using tamble::testing::WorldTest;

namespace {

// Every test starts with its own temporary assets folder holding one known picture, and reaches it
// through the static `Assets` calls by paths relative to that folder. `assets` is the last member,
// but it is built before the constructor body runs and removed only after the destructor body, so
// both bodies may use it.
class RenderTest : public WorldTest {
 protected:
  RenderTest() {
    Assets::setRoot(assets.path());
    // The folders come first because `write` opens its file without creating parents; a missing
    // folder would leave the file unwritten without an error.
    std::filesystem::create_directories(assets.path() / "sprites");
    std::filesystem::create_directories(assets.path() / "scenes");
    std::filesystem::create_directories(assets.path() / "materials");
    // A 4 x 2 sheet: the top row red, green, blue, white; the bottom row transparent black.
    std::vector<uint8_t> px(4 * 2 * 4, 0);
    // Pixels are stored row by row with four bytes each, so an index without a row term stays in
    // the top row: blue, at x = 2, fills bytes 8 to 11. Bytes 16 to 31, the bottom row, keep their
    // zeros.
    const uint8_t top[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 4; ++c) px[static_cast<size_t>(x * 4 + c)] = top[x][c];
    Texture::fromPixels(4, 2, px)->savePng(assets.path() / "sprites/sheet.png");
  }
  // The cache is static and outlives the test, while the next test uses the same relative paths
  // under a new root. Without this it could be handed a texture of a folder already removed.
  ~RenderTest() override { Assets::clearCache(); }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement and
  // can be loaded in the next one. An existing file is replaced.
  void write(const std::string& rel, const std::string& text) { std::ofstream(assets.path() / rel) << text; }
  TempDir assets;
};

TEST_F(RenderTest, TexturesDecodePngFilesIntoPixels) {
  auto t = Assets::load<Texture>("sprites/sheet.png");
  ASSERT_EQ(t->width(), 4);
  ASSERT_EQ(t->height(), 2);
  // 4 x 2 pixels of four bytes each.
  EXPECT_EQ(t->pixels().size(), 32u);
  // Bytes from 0 to 255 are read as colour parts from 0 to 1, and row 0 is the top row of the
  // sheet.
  EXPECT_EQ(t->pixel(0, 0), (Color{1, 0, 0, 1}));
  EXPECT_EQ(t->pixel(2, 0), (Color{0, 0, 1, 1}));
  EXPECT_EQ(t->pixel(1, 1), Color::clear());
  EXPECT_EQ(t->pixel(9, 0), Color::clear());                 // outside
  // Both sides are pointers, so this compares identity: the second load gives the same object, not
  // an equal one.
  EXPECT_EQ(Assets::load<Texture>("sprites/sheet.png"), t);  // cached

  // The signature is intact and what follows is no chunk, so the file has to be refused after the
  // signature test.
  write("sprites/broken.png", "\x89PNG\r\n\x1a\n not really");
  EXPECT_THROW(Assets::load<Texture>("sprites/broken.png"), std::runtime_error);
  EXPECT_THROW(Assets::load<Texture>("sprites/missing.png"), std::runtime_error);
  const uint8_t junk[] = {1, 2, 3};
  EXPECT_THROW(Texture::decodePng(junk, sizeof junk), std::runtime_error);
  // 2 x 2 pixels need 16 bytes; 15 is one short.
  EXPECT_THROW(Texture::fromPixels(2, 2, std::vector<uint8_t>(15)), std::invalid_argument);
}

// A PNG signature, a well-formed header chunk claiming `w` x `h` pixels and an empty data chunk.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) { return pngOf({{"IHDR", ihdr(w, h)}, {"IDAT", {}}}); }

TEST_F(RenderTest, OversizedImagesAreRefusedBeforeAnyPixelIsAllocated) {
  // The first size has only 20000 pixels but is very long on one side. The second is 268,435,456
  // pixels, which would take 1 GiB at four bytes each.
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{20000, 1}, {16384, 16384}}) {
    auto bytes = pngHeader(w, h);
    try {
      Texture::decodePng(bytes.data(), bytes.size());
      FAIL() << w << " x " << h << " was accepted";
    } catch (const std::runtime_error& e) {
      // The text matters here: the empty data chunk would also end in a `runtime_error`, so the
      // type alone would not show that the size was the reason.
      EXPECT_NE(std::string(e.what()).find("outside the supported sizes"), std::string::npos) << e.what();
    }
  }
  auto small = pngHeader(2, 2);  // a sound header without image data: fails in decoding, not in sizing
  EXPECT_THROW(Texture::decodePng(small.data(), small.size()), std::runtime_error);
}

TEST_F(RenderTest, LoadedTexturesDecodeTheirPixelsOnFirstRead) {
  // The counter is static and may already have been raised by other tests, so only the difference
  // from this value means anything.
  const uint64_t before = Texture::decodedCount();
  auto t = Assets::load<Texture>("sprites/sheet.png");
  EXPECT_EQ(t->width(), 4);  // the size is known at load, from the header
  EXPECT_EQ(t->height(), 2);
  EXPECT_FALSE(t->decoded());
  EXPECT_EQ(Texture::decodedCount(), before);
  // This is the first read of a pixel, and it triggers the decoding that the size queries above
  // did not.
  EXPECT_EQ(t->pixel(1, 0), (Color{0, 1, 0, 1}));
  EXPECT_TRUE(t->decoded());
  EXPECT_EQ(t->pixels().size(), 32u);
  // The call to `pixels()` came after `pixel()` and reused its result, so the count has risen by
  // one and not by two.
  EXPECT_EQ(Texture::decodedCount(), before + 1);  // once
}

// Whatever the decoder would refuse before inflating is refused when the file loads, as bad data
// naming it; only damage inside the compressed pixels waits for the first read, and is bad data too.
TEST_F(RenderTest, BrokenPngFilesAreBadDataAtLoadOrAtFirstRead) {
  std::string good = tamble::testing::slurp(assets.path() / "sprites/sheet.png");
  // Built from the two ends of the vector, so zero bytes inside a PNG are kept; a C string would
  // stop at the first.
  auto bytes = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
  const std::vector<uint8_t> end;
  std::string badChecksum = good;
  // The tag is four bytes long, so adding 4 would reach the first data byte and adding 5 reaches
  // the second.
  const size_t data = good.find("IDAT") + 5;  // inside the image data
  ASSERT_LT(data, good.size());
  // One flipped bit in the data is enough: the stored checksum stays as it was and no longer
  // matches.
  badChecksum[data] = static_cast<char>(badChecksum[data] ^ 1);
  // An end chunk has no data and takes 12 bytes: length, tag and checksum of four each. Cutting 12
  // therefore removes exactly that chunk. The overlong chunk claims 0x7f000000 bytes, and its
  // literal is given the length 8 because it contains zeros. `says` is the part of the message
  // that tells one refusal from another.
  const struct {
    const char* what;
    std::string file;
    const char* says;
  } atLoad[] = {
      {"empty", "", "no data"},
      {"no signature", "GIF89a and more bytes than a header", "signature"},
      {"a checksum is wrong", badChecksum, "checksum"},
      {"cut before the end chunk", good.substr(0, good.size() - 12), "ends inside a chunk"},
      {"a chunk longer than the file", good.substr(0, 8) + std::string("\x7f\0\0\0IHDR", 8) + std::string(16, '\0'),
       "longer than the file"},
      {"no header", bytes(pngOf({{"IDAT", {0}}, {"IEND", end}})), "header chunk is not first"},
      {"no image data", bytes(pngOf({{"IHDR", ihdr(2, 2)}, {"IEND", end}})), "no image data"},
      {"too wide", bytes(pngOf({{"IHDR", ihdr(20000, 1)}, {"IDAT", {0}}, {"IEND", end}})),
       "outside the supported sizes"},
      {"a depth RGBA does not have", bytes(pngOf({{"IHDR", ihdr(2, 2, 4)}, {"IDAT", {0}}, {"IEND", end}})),
       "pixel format"},
      {"a palette image without a palette", bytes(pngOf({{"IHDR", ihdr(2, 2, 8, 3)}, {"IDAT", {0}}, {"IEND", end}})),
       "before the palette"},
      {"an unknown critical chunk", bytes(pngOf({{"IHDR", ihdr(2, 2)}, {"ZZZZ", {}}, {"IDAT", {0}}, {"IEND", end}})),
       "unknown critical chunk"},
  };
  for (const auto& c : atLoad) {
    SCOPED_TRACE(c.what);
    // Each round overwrites the same path, which is why the cache is cleared at the end of the
    // round.
    write("sprites/bad.png", c.file);
    try {
      Assets::load<Texture>("sprites/bad.png");
      ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file, "sprites/bad.png");
      EXPECT_NE(e.message.find(c.says), std::string::npos) << e.message;
    }
    Assets::clearCache();
  }

  // Sound structure around compressed data that is not a compressed stream.
  write("sprites/bad.png", bytes(pngOf({{"IHDR", ihdr(2, 2)}, {"IDAT", {1, 2, 3, 4}}, {"IEND", end}})));
  // The four data bytes have a correct chunk around them, so loading succeeds and the width is
  // available from the header; only inflating them can fail.
  auto t = Assets::load<Texture>("sprites/bad.png");
  EXPECT_EQ(t->width(), 2);
  try {
    (void)t->pixels();
    ADD_FAILURE() << "decoded";
  } catch (const DataError& e) {
    // The failure comes long after the load call has returned, yet the error must still name the
    // file.
    EXPECT_EQ(e.file, "sprites/bad.png");
    EXPECT_NE(e.message.find("unreadable PNG"), std::string::npos) << e.message;
  }
  EXPECT_THROW((void)t->pixel(0, 0), DataError);  // every read, not only the first
}

TEST_F(RenderTest, SpritesAreRectanglesOfTextures) {
  auto whole = Assets::load<Sprite>("sprites/sheet.png");
  // A bare picture path makes a sprite of the full texture, 4 x 2 pixels.
  EXPECT_EQ(whole->rect, (Rect{0, 0, 4, 2}));
  EXPECT_FLOAT_EQ(whole->worldSize().x, 0.04f);  // 100 pixels a unit
  auto blue = Assets::loadSpec<Sprite>(
      Json{{"asset", "sprites/sheet.png"}, {"rect", {2, 0, 1, 1}}, {"pixelsPerUnit", 1}, {"name", "blue"}});
  EXPECT_EQ(blue->texture, Assets::load<Texture>("sprites/sheet.png"));  // one texture for every sprite of a sheet
  EXPECT_EQ(blue->name, "blue");
  // The rectangle is divided by the texture size: x 2 / 4, y 0 / 2, width 1 / 4, height 1 / 2.
  EXPECT_EQ(blue->uv(), (Rect{0.5f, 0, 0.25f, 0.5f}));
  EXPECT_EQ(blue->worldSize(), (Vector2{1, 1}));
  // The rectangle starts at x = 3 and is 2 wide, so it would end at 5 on a sheet 4 wide.
  EXPECT_THROW(Assets::loadSpec<Sprite>(Json{{"asset", "sprites/sheet.png"}, {"rect", {3, 0, 2, 1}}}),
               std::invalid_argument);
  // The world size is pixels divided by this value, so zero has no meaning and is refused.
  EXPECT_THROW(Assets::loadSpec<Sprite>(Json{{"asset", "sprites/sheet.png"}, {"pixelsPerUnit", 0}}),
               std::invalid_argument);

  // In scene data the error names the file, the object and the field.
  write("scenes/S.json", R"({"objects": [{"name": "Note", "scale": [2, 3, 1], "components": [
    {"type": "SpriteRenderer", "fields": {"sprite": {"asset": "sprites/sheet.png", "rect": [0, 0, 2, 2],
     "pixelsPerUnit": 2}, "color": [1, 1, 1, 0.5], "sortOrder": 3}}]}]})");
  engine::SceneLoader::of(*world).loadNow("S");
  auto* r = world->findFirst<SpriteRenderer>();
  ASSERT_TRUE(r && r->sprite);
  EXPECT_EQ(r->sortOrder, 3);
  // 2 pixels at 2 a unit make 1 unit, which the object's scale turns into 2 x 3.
  EXPECT_EQ(r->worldSize(), (Vector2{2, 3}));  // 1 x 1 unit times the scale
  write("scenes/Bad.json", R"({"objects": [{"name": "Note", "components": [
    {"type": "SpriteRenderer", "fields": {"sprite": {"asset": "sprites/sheet.png", "rect": [0, 0, 9, 9]}}}]}]})");
  // The same kind of rectangle error that reaches a direct caller as `invalid_argument` comes out
  // of a scene load as a `DataError`, with the field written as component type, dot, field name.
  try {
    engine::SceneLoader::of(*world).loadNow("Bad");
    FAIL();
  } catch (const DataError& e) {
    EXPECT_EQ(e.field, "SpriteRenderer.sprite");
    EXPECT_EQ(e.object, "Note");
  }
}

TEST_F(RenderTest, ARenderersOwnMaterialIsACopyOfTheSharedOne) {
  write("materials/bar.json", R"({"shader": "Sprites/HorizontalFill", "color": [1, 0, 0, 1],
                                  "mainTexture": "sprites/sheet.png", "floats": {"_Horizontal": 1}})");
  auto shared = Assets::load<Material>("materials/bar.json");
  EXPECT_EQ(shared->shader, Material::kHorizontalFill);
  EXPECT_EQ(shared->mainTexture->width(), 4);
  SceneObject& a = world->make("A");
  SceneObject& b = world->make("B");
  auto& ra = a.add<SpriteRenderer>();
  auto& rb = b.add<SpriteRenderer>();
  ra.sharedMaterial = rb.sharedMaterial = shared;
  // Until `material()` is called, the renderer draws with the shared object itself, not with a
  // copy.
  EXPECT_EQ(ra.activeMaterial(), shared.get());
  // The first call to `material()` makes the renderer's own copy, and the 0.9 goes into that. The
  // shared material keeps its 1, and the other renderer goes on using it.
  ra.material().setFloat("_Horizontal", 0.9f);
  EXPECT_FLOAT_EQ(ra.material().getFloat("_Horizontal"), 0.9f);
  // Addresses are compared: a new copy on each call would lose the value set before.
  EXPECT_EQ(&ra.material(), &ra.material());  // made once
  EXPECT_FLOAT_EQ(shared->getFloat("_Horizontal"), 1);
  EXPECT_EQ(rb.activeMaterial(), shared.get());
  EXPECT_EQ(ra.material().shader, Material::kHorizontalFill);
  // Without an authored material the instance is a default one.
  auto& mesh = world->make("Mesh").add<MeshRenderer>();
  // No shared material was assigned here, so there is nothing to copy and `material()` still has
  // to return something that can be written to.
  mesh.material().mainTexture = shared->mainTexture;
  EXPECT_EQ(mesh.activeMaterial()->mainTexture, shared->mainTexture);
  EXPECT_EQ(mesh.material().shader, Material::kDefaultShader);
  write("materials/bad.json", R"({"shader": 3})");
  EXPECT_THROW(Assets::load<Material>("materials/bad.json"), std::runtime_error);
}

TEST_F(RenderTest, CamerasMapWorldAndScreen) {
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  Screen::setSize(1000, 2000);
  SceneObject& o = world->make("Camera");
  // The camera looks along positive z, so points at z = 0 lie 10 in front of it. That distance is
  // the third number of the screen positions below.
  o.transform().setPosition({1, 2, -10});
  auto& cam = o.add<Camera>();
  EXPECT_EQ(Camera::main(), &cam);
  // Orthographic size 5: 10 units high, 5 wide on a 1:2 screen.
  EXPECT_EQ(cam.worldToScreen({1, 2, 0}), (Vector3{500, 1000, 10}));
  // x is 2.5 left of the camera, half the view's width, so it lands on the left edge. y is 5 above
  // it, half the height, so it lands on 2000: screen y grows upwards.
  EXPECT_EQ(cam.worldToScreen({-1.5f, 7, 0}), (Vector3{0, 2000, 10}));
  // 250 is a quarter of the screen left of the centre, 1.25 units, giving 1 - 1.25 = -0.25. 500 is
  // a quarter below it, 2.5 units, giving 2 - 2.5 = -0.5.
  Vector3 w = cam.screenToWorld({250, 500, 10});
  EXPECT_FLOAT_EQ(w.x, -0.25f);
  EXPECT_FLOAT_EQ(w.y, -0.5f);
  cam.orthographicSize = 10;
  // The view is now 20 units high, so a point 10 above the camera sits on the top edge.
  EXPECT_EQ(cam.worldToScreen({1, 12, 0}), (Vector3{500, 2000, 10}));
  // Perspective: a point maps back to itself along the view.
  cam.orthographic = false;
  cam.fieldOfView = 90;
  Vector3 s = cam.worldToScreen({2, 3, 0});
  // The half height of the view is 10 units at this distance and the point is 1 above the camera,
  // so y is 1000 + 100 = 1100.
  EXPECT_NEAR(s.y, 1000 + 1000 * (1.0f / 10), 1e-3);  // tan 45 = 1: 10 units high at distance 10
  // `s` carries the distance in its z; in perspective, x and y alone give only a direction.
  Vector3 back = cam.screenToWorld(s);
  EXPECT_NEAR(back.x, 2, 1e-4);
  EXPECT_NEAR(back.y, 3, 1e-4);
  Vector3 onPlane;
  // Here the distance is not passed in: the ray through the screen point is cut with the plane at
  // z = 0, where the original point lay.
  ASSERT_TRUE(cam.screenToPlane({s.x, s.y}, 0, onPlane));
  EXPECT_NEAR(onPlane.x, 2, 1e-4);
  // The camera tagged "MainCamera" is the main one, whatever the order.
  SceneObject& second = world->make("Second");
  auto& tagged = second.add<Camera>();
  // With neither camera tagged, the earlier one stays the main camera.
  EXPECT_EQ(Camera::main(), &cam);
  second.setTag("MainCamera");
  EXPECT_EQ(Camera::main(), &tagged);
  // A tagged camera counts only while its object is active; without it the choice falls back to
  // the untagged one.
  second.setActive(false);
  EXPECT_EQ(Camera::main(), &cam);
  // Sizes below 1 are raised to 1, so a division by the width cannot meet zero.
  Screen::setSize(0, -5);
  EXPECT_EQ(Screen::width(), 1);
}

TEST_F(RenderTest, RenderersDrawBySortOrderThenEnableOrder) {
  auto& a = world->make("A").add<SpriteRenderer>();
  auto& b = world->make("B").add<SpriteRenderer>();
  auto& c = world->make("C").add<MeshRenderer>();
  // The other two keep equal orders below 2. `a` was made first, so its last place below comes
  // from the sort order alone.
  a.sortOrder = 2;
  std::vector<Renderer*> order;
  auto& list = world->service<Renderables>();
  // The vector is reused for three calls and compared as a whole each time, so the call has to
  // replace its contents rather than append.
  list.drawOrder(order);
  EXPECT_EQ(order, (std::vector<Renderer*>{&b, &c, &a}));
  b.sceneObject().setActive(false);
  b.sceneObject().setActive(true);  // enabled again: now after C
  list.drawOrder(order);
  EXPECT_EQ(order, (std::vector<Renderer*>{&c, &b, &a}));
  // Two ways of not being drawn: disabling takes a renderer off the list, while clearing `visible`
  // leaves it in its place and only makes `shown()` false.
  c.setEnabled(false);
  a.visible = false;
  list.drawOrder(order);
  EXPECT_EQ(order, (std::vector<Renderer*>{&b, &a}));  // hidden renderers stay listed
  EXPECT_FALSE(a.shown());
  EXPECT_TRUE(b.shown());
}

TEST_F(RenderTest, ParticleEffectsPlayForTheirDuration) {
  write("scenes/P.json", R"({"objects": [{"name": "Spark", "components": [
    {"type": "ParticleEffect", "fields": {"duration": 0.5, "emissionRate": 20, "burst": 3, "lifetime": 0.25,
     "maxParticles": 50}}]}]})");
  engine::SceneLoader::of(*world).loadNow("P");
  auto* fx = world->findFirst<ParticleEffect>();
  ASSERT_TRUE(fx);
  EXPECT_FLOAT_EQ(fx->duration, 0.5f);
  // The effect plays straight after loading, without a call to `play()`, and its burst is there
  // before any frame has run.
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_EQ(fx->particles().size(), 3u);  // the burst
  // At 20 a second, a quarter of a second adds about five particles, more than the burst of three.
  run(0.25);
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_GT(fx->particles().size(), 3u);
  // The total is now 0.55 s, past the duration of 0.5. Particles emitted near the end live 0.25 s
  // longer, to about 0.75.
  run(0.3);
  EXPECT_FALSE(fx->isPlaying());  // 0.5 s have passed
  EXPECT_TRUE(fx->isAlive());     // the last particles still fly
  // At 0.85 s the last of them has expired too.
  run(0.3);
  EXPECT_FALSE(fx->isAlive());
  fx->loop = true;
  fx->play();
  // Two seconds cover the duration four times, so only looping can keep the effect playing.
  run(2);
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_LE(fx->particles().size(), 50u);
  // No frame runs between this call and the check, so the argument `true` must remove the flying
  // particles at once.
  fx->stop(true);
  EXPECT_FALSE(fx->isAlive());
}

}  // namespace
