// make_demo_sprites: draws the small sprites of the framework demo scene (a floating egg, a bullet,
// an impact burst and a spinning tile in four frames each, a health bar, an owner, a hold button and
// a damage badge) as PNG files. Shapes are filled with 4x4 supersampling; the output is the same on
// every run.
//
//   make_demo_sprites [output folder]      (default: assets/sprites/demo)
#include "tools/PngFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};
constexpr Rgba rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// A shape answers whether a point lies inside; x and y run from -1 to 1 across the longer side,
// y up, the centre at 0.
using Shape = std::function<bool(float x, float y)>;

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h)) {}

  void fill(const Shape& shape, Rgba c) {
    const float s = static_cast<float>(std::max(w_, h_)) / 2;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            float fx = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4 - static_cast<float>(w_) / 2) / s;
            float fy = (static_cast<float>(h_) / 2 - static_cast<float>(y) - (static_cast<float>(sy) + 0.5f) / 4) / s;
            hits += shape(fx, fy) ? 1 : 0;
          }
        if (hits) blend(px_[static_cast<size_t>(y) * w_ + x], c, static_cast<float>(hits) / 16);
      }
  }

  bool save(const std::filesystem::path& file) const {
    auto byte = [](float v) { return static_cast<png_byte>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return tools::writePng(file, w_, h_, [&](int x, int y, png_byte* o) {
      const Rgba& p = px_[static_cast<size_t>(y) * w_ + x];
      // Stored straight (not premultiplied): undo the blend's premultiplication.
      float a = p.a;
      o[0] = byte(a > 0 ? p.r / a : 0);
      o[1] = byte(a > 0 ? p.g / a : 0);
      o[2] = byte(a > 0 ? p.b / a : 0);
      o[3] = byte(a);
    });
  }

 private:
  // Premultiplied "over": coverage scales the source.
  static void blend(Rgba& dst, Rgba src, float coverage) {
    float a = src.a * coverage;
    dst = {src.r * a + dst.r * (1 - a), src.g * a + dst.g * (1 - a), src.b * a + dst.b * (1 - a), a + dst.a * (1 - a)};
  }
  int w_, h_;
  std::vector<Rgba> px_;
};

Shape circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
Shape ring(float r0, float r1) {
  return [=](float x, float y) {
    float d = std::sqrt(x * x + y * y);
    return d >= r0 && d <= r1;
  };
}
Shape ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; };
}
// A rectangle of half sizes (hx, hy) with corners rounded by `r`, turned by `deg` about the centre.
Shape roundRect(float hx, float hy, float r, float deg = 0) {
  const float c = std::cos(deg * 3.14159265f / 180), s = std::sin(deg * 3.14159265f / 180);
  return [=](float x, float y) {
    float u = std::abs(c * x + s * y), v = std::abs(-s * x + c * y);
    float dx = std::max(u - (hx - r), 0.0f), dy = std::max(v - (hy - r), 0.0f);
    return u <= hx && v <= hy && dx * dx + dy * dy <= r * r;
  };
}

// An egg: wider at the bottom.
Shape egg(float scale) {
  return [=](float x, float y) {
    float yy = y / scale, rx = 0.62f * scale * (yy < 0 ? 1.0f : 1.0f - 0.28f * yy);
    return x * x / (rx * rx) + yy * yy / 0.9f <= 1;
  };
}

int failures = 0;
void save(const Canvas& c, const std::filesystem::path& folder, const std::string& name) {
  if (!c.save(folder / name)) {
    std::fprintf(stderr, "make_demo_sprites: cannot write %s\n", (folder / name).string().c_str());
    ++failures;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "assets/sprites/demo";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);

  {  // Floating egg.
    Canvas c(48, 64);
    c.fill(egg(1.0f), rgb(120, 90, 60));
    c.fill(egg(0.94f), rgb(250, 238, 210));
    c.fill(circle(-0.15f, 0.2f, 0.09f), rgb(120, 200, 120));
    c.fill(circle(0.2f, -0.25f, 0.12f), rgb(120, 200, 120));
    c.fill(circle(-0.2f, -0.45f, 0.07f), rgb(120, 200, 120));
    save(c, folder, "egg.png");
  }
  {  // Bullet, pointing right.
    Canvas c(32, 16);
    c.fill(roundRect(0.95f, 0.42f, 0.4f), rgb(200, 70, 20));
    c.fill(roundRect(0.8f, 0.26f, 0.25f), rgb(255, 200, 60));
    save(c, folder, "bullet.png");
  }
  for (int i = 0; i < 4; ++i) {  // Impact burst: a ring that grows and fades.
    Canvas c(64, 64);
    float r = 0.3f + 0.2f * static_cast<float>(i), alpha = 1.0f - 0.22f * static_cast<float>(i);
    c.fill(ring(r - 0.18f, r), rgb(255, 140, 40, alpha));
    c.fill(circle(0, 0, std::max(0.05f, 0.3f - 0.1f * static_cast<float>(i))), rgb(255, 240, 180, alpha));
    save(c, folder, "impact_" + std::to_string(i) + ".png");
  }
  const Rgba tiles[4] = {rgb(70, 160, 240), rgb(90, 210, 140), rgb(250, 200, 70), rgb(240, 100, 120)};
  for (int i = 0; i < 4; ++i) {  // Spinning tile: a quarter turn over four frames, changing colour.
    Canvas c(64, 64);
    c.fill(roundRect(0.62f, 0.62f, 0.18f, 22.5f * static_cast<float>(i)), rgb(30, 30, 50));
    c.fill(roundRect(0.5f, 0.5f, 0.12f, 22.5f * static_cast<float>(i)), tiles[i]);
    save(c, folder, "spin_" + std::to_string(i) + ".png");
  }
  {  // Health bar: the fill material draws it from the left edge up to the fraction.
    Canvas c(100, 14);
    c.fill(roundRect(1.0f, 0.14f, 0.1f), rgb(20, 40, 20));
    c.fill(roundRect(0.96f, 0.09f, 0.06f), rgb(80, 220, 90));
    save(c, folder, "bar.png");
  }
  {  // Owner: a round creature with eyes.
    Canvas c(64, 64);
    c.fill(circle(0, 0, 0.95f), rgb(60, 30, 90));
    c.fill(circle(0, 0, 0.86f), rgb(150, 90, 220));
    c.fill(ellipse(-0.3f, 0.2f, 0.16f, 0.22f), rgb(255, 255, 255));
    c.fill(ellipse(0.3f, 0.2f, 0.16f, 0.22f), rgb(255, 255, 255));
    c.fill(circle(-0.27f, 0.16f, 0.08f), rgb(20, 20, 30));
    c.fill(circle(0.33f, 0.16f, 0.08f), rgb(20, 20, 30));
    c.fill(ellipse(0, -0.35f, 0.3f, 0.1f), rgb(60, 30, 90));
    save(c, folder, "owner.png");
  }
  {  // Hold button.
    Canvas c(200, 80);
    c.fill(roundRect(1.0f, 0.4f, 0.18f), rgb(30, 60, 110));
    c.fill(roundRect(0.95f, 0.34f, 0.14f), rgb(80, 140, 230));
    save(c, folder, "hold.png");
  }
  {  // Damage badge behind a damage number.
    Canvas c(64, 32);
    c.fill(roundRect(1.0f, 0.5f, 0.2f), rgb(120, 20, 30));
    c.fill(roundRect(0.92f, 0.42f, 0.16f), rgb(220, 60, 60));
    save(c, folder, "badge.png");
  }
  return failures == 0 ? 0 : 1;
}
