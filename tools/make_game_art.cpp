// make_game_art: draws the gameplay scene's sprites (notes, lane buttons, grades, the two background
// characters, the stage and the UI panels) as PNG files. Shapes are filled with 4x4 supersampling, so
// the edges are smooth; the output is the same on every run.
//
//   make_game_art [output folder]      (default: assets/sprites)
#include <png.h>

#include <algorithm>
#include <array>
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

struct P {
  float x, y;
};

// A shape answers whether a point (in the image's unit square, y up, centre 0) lies inside.
using Shape = std::function<bool(float x, float y)>;

class Image {
 public:
  Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h)) {}

  // Paints `color` over the pixels covered by `shape`, weighted by coverage. Coordinates: x from -ax
  // to ax across the width, y from -ay to ay up the height, where the longer side spans -1 to 1.
  void fill(const Shape& shape, Rgba color) {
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
        if (hits) blend(px_[static_cast<size_t>(y * w_ + x)], color, static_cast<float>(hits) / 16);
      }
  }

  // A vertical gradient from `bottom` to `top` over the whole image.
  void gradient(Rgba bottom, Rgba top) {
    for (int y = 0; y < h_; ++y) {
      float k = 1 - static_cast<float>(y) / static_cast<float>(h_ - 1);
      Rgba c{bottom.r + (top.r - bottom.r) * k, bottom.g + (top.g - bottom.g) * k, bottom.b + (top.b - bottom.b) * k,
             bottom.a + (top.a - bottom.a) * k};
      for (int x = 0; x < w_; ++x) px_[static_cast<size_t>(y * w_ + x)] = c;
    }
  }

  bool save(const std::filesystem::path& file) const {
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      std::fclose(f);
      return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w_), static_cast<png_uint_32>(h_), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(w_) * 4);
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const Rgba& c = px_[static_cast<size_t>(y * w_ + x)];
        auto byte = [](float v) { return static_cast<png_byte>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        // Stored straight (not premultiplied), as image files are.
        float a = c.a;
        row[static_cast<size_t>(x) * 4 + 0] = byte(a > 0 ? c.r / a : 0);
        row[static_cast<size_t>(x) * 4 + 1] = byte(a > 0 ? c.g / a : 0);
        row[static_cast<size_t>(x) * 4 + 2] = byte(a > 0 ? c.b / a : 0);
        row[static_cast<size_t>(x) * 4 + 3] = byte(a);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
  }

 private:
  // Premultiplied "over".
  static void blend(Rgba& dst, Rgba src, float coverage) {
    float a = src.a * coverage;
    dst.r = src.r * a + dst.r * (1 - a);
    dst.g = src.g * a + dst.g * (1 - a);
    dst.b = src.b * a + dst.b * (1 - a);
    dst.a = a + dst.a * (1 - a);
  }
  int w_, h_;
  std::vector<Rgba> px_;
};

// ---- shapes ---------------------------------------------------------------------------------

bool inPolygon(const std::vector<P>& poly, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P& a = poly[i];
    const P& b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

float segmentDistance(P a, P b, float x, float y) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  float ex = a.x + t * dx - x, ey = a.y + t * dy - y;
  return std::sqrt(ex * ex + ey * ey);
}

// Inside the polygon grown by `grow` (negative: shrunk).
Shape polygon(std::vector<P> poly, float grow = 0) {
  return [poly = std::move(poly), grow](float x, float y) {
    bool in = inPolygon(poly, x, y);
    if (grow == 0) return in;
    float d = 1e9f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
      d = std::min(d, segmentDistance(poly[j], poly[i], x, y));
    return grow > 0 ? (in || d <= grow) : (in && d >= -grow);
  };
}

Shape circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape ring(float cx, float cy, float r, float width) {
  return [=](float x, float y) {
    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return d <= r && d >= r - width;
  };
}

Shape roundedRect(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
    float cx = std::clamp(x, x0 + radius, x1 - radius);
    float cy = std::clamp(y, y0 + radius, y1 - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
}

Shape minus(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

// An arrow pointing up, turned by `quarterTurns` quarter turns anticlockwise, scaled by `k`.
std::vector<P> arrow(int quarterTurns, float k) {
  std::vector<P> up = {{0, 0.9f},        {0.85f, 0.05f},  {0.33f, 0.05f}, {0.33f, -0.85f},
                       {-0.33f, -0.85f}, {-0.33f, 0.05f}, {-0.85f, 0.05f}};
  for (P& p : up) {
    for (int i = 0; i < quarterTurns; ++i) p = {-p.y, p.x};
    p = {p.x * k, p.y * k};
  }
  return up;
}

struct Lane {
  const char* name;
  int turns;  // from up, anticlockwise
  Rgba color;
};

// Lane colours stay apart for colour-blind players too: purple, cyan, green, red differ in lightness.
const std::array<Lane, 4> kLanes = {{{"left", 1, rgb(194, 75, 153)},
                                     {"up", 0, rgb(18, 250, 5)},
                                     {"down", 2, rgb(0, 255, 255)},
                                     {"right", 3, rgb(249, 57, 63)}}};

Rgba darker(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// ---- sprites --------------------------------------------------------------------------------

Image note(const Lane& lane) {
  Image img(120, 120);
  img.fill(polygon(arrow(lane.turns, 0.86f), 0.1f), rgb(20, 20, 30));
  img.fill(polygon(arrow(lane.turns, 0.86f)), lane.color);
  img.fill(polygon(arrow(lane.turns, 0.52f)), darker(lane.color, 0.78f));
  return img;
}

Image laneButton(const Lane& lane, bool lit) {
  Image img(140, 140);
  if (lit) {
    img.fill(polygon(arrow(lane.turns, 0.92f), 0.08f), rgb(255, 255, 255));
    img.fill(polygon(arrow(lane.turns, 0.92f)), lane.color);
    return img;
  }
  // Hollow, so the notes rising under the button stay visible.
  auto outer = polygon(arrow(lane.turns, 0.92f), 0.05f);
  auto inner = polygon(arrow(lane.turns, 0.92f), -0.07f);
  img.fill(minus(outer, inner), rgb(150, 160, 185));
  img.fill(minus(polygon(arrow(lane.turns, 0.92f), -0.07f), polygon(arrow(lane.turns, 0.92f), -0.11f)),
           rgb(235, 240, 255, 0.6f));
  return img;
}

Image star(Rgba fill, Rgba edge) {
  std::vector<P> pts;
  for (int i = 0; i < 10; ++i) {
    float a = 3.14159265f / 2 + static_cast<float>(i) * 3.14159265f / 5;
    float r = i % 2 == 0 ? 0.92f : 0.4f;
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  Image img(100, 100);
  img.fill(polygon(pts, 0.06f), edge);
  img.fill(polygon(pts), fill);
  return img;
}

Image grade2() {
  Image img(100, 100);
  img.fill(circle(0, 0, 0.8f), rgb(30, 40, 70));
  img.fill(circle(0, 0, 0.72f), rgb(90, 170, 255));
  img.fill(ring(0, 0, 0.5f, 0.12f), rgb(230, 245, 255));
  return img;
}

Image missMark() {
  Image img(100, 100);
  auto bar = [](float turn) {
    std::vector<P> r = {{-0.8f, -0.16f}, {0.8f, -0.16f}, {0.8f, 0.16f}, {-0.8f, 0.16f}};
    for (P& p : r) p = {p.x * std::cos(turn) - p.y * std::sin(turn), p.x * std::sin(turn) + p.y * std::cos(turn)};
    return r;
  };
  for (float t : {0.785398f, -0.785398f}) img.fill(polygon(bar(t), 0.06f), rgb(60, 0, 0));
  for (float t : {0.785398f, -0.785398f}) img.fill(polygon(bar(t)), rgb(240, 50, 50));
  return img;
}

// A simple standing figure; frame 1 bobs down with raised arms.
Image character(Rgba body, Rgba hair, bool girl, int frame) {
  Image img(160, 240);  // x spans -0.667 to 0.667, y -1 to 1
  float bob = frame == 1 ? -0.06f : 0;
  float arm = frame == 1 ? 0.35f : 0;
  Rgba skin = rgb(250, 215, 180);
  Rgba dark = rgb(25, 25, 35);
  // Legs.
  img.fill(roundedRect(-0.25f, -0.98f, -0.06f, -0.3f + bob, 0.06f), dark);
  img.fill(roundedRect(0.06f, -0.98f, 0.25f, -0.3f + bob, 0.06f), dark);
  // Arms.
  img.fill(polygon({{-0.36f, 0.25f + bob},
                    {-0.5f, -0.2f + arm * 1.6f + bob},
                    {-0.4f, -0.24f + arm * 1.6f + bob},
                    {-0.26f, 0.2f + bob}},
                   0.05f),
           skin);
  img.fill(polygon({{0.36f, 0.25f + bob},
                    {0.5f, -0.2f + arm * 1.6f + bob},
                    {0.4f, -0.24f + arm * 1.6f + bob},
                    {0.26f, 0.2f + bob}},
                   0.05f),
           skin);
  // Body (a dress for the girl).
  if (girl)
    img.fill(polygon({{-0.22f, 0.3f + bob}, {0.22f, 0.3f + bob}, {0.42f, -0.42f + bob}, {-0.42f, -0.42f + bob}}, 0.04f),
             body);
  else
    img.fill(roundedRect(-0.3f, -0.38f + bob, 0.3f, 0.32f + bob, 0.1f), body);
  // Head and hair.
  float hy = 0.58f + bob;
  if (girl) img.fill(roundedRect(-0.34f, hy - 0.42f, 0.34f, hy + 0.3f, 0.2f), hair);
  img.fill(circle(0, hy, 0.26f), skin);
  if (girl)
    img.fill(polygon({{-0.3f, hy + 0.05f}, {0.3f, hy + 0.05f}, {0.3f, hy + 0.3f}, {-0.3f, hy + 0.3f}}), hair);
  else
    img.fill(polygon({{-0.28f, hy + 0.06f}, {0.3f, hy + 0.1f}, {0.22f, hy + 0.32f}, {-0.26f, hy + 0.28f}}), hair);
  // Eyes and mouth.
  img.fill(circle(-0.09f, hy - 0.02f, 0.035f), dark);
  img.fill(circle(0.09f, hy - 0.02f, 0.035f), dark);
  img.fill(frame == 1 ? circle(0, hy - 0.13f, 0.05f) : roundedRect(-0.07f, hy - 0.15f, 0.07f, hy - 0.11f, 0.02f), dark);
  return img;
}

Image stage() {
  Image img(225, 400);  // at 20 pixels a unit: 11.25 by 20 units, a 9:16 screen
  img.gradient(rgb(40, 20, 60), rgb(10, 12, 30));
  // Floor and a few stage lights.
  img.fill([](float, float y) { return y < -0.42f; }, rgb(60, 35, 70));
  img.fill([](float, float y) { return y < -0.42f && y > -0.44f; }, rgb(200, 120, 220, 0.8f));
  for (float x : {-0.4f, -0.13f, 0.13f, 0.4f})
    img.fill(polygon({{x - 0.02f, 0.98f}, {x + 0.02f, 0.98f}, {x + 0.14f, -0.42f}, {x - 0.14f, -0.42f}}),
             rgb(255, 240, 200, 0.05f));
  return img;
}

Image panel() {
  Image img(96, 96);
  img.fill(roundedRect(-1, -1, 1, 1, 0.3f), rgb(255, 255, 255));
  return img;
}

Image button() {
  Image img(128, 64);  // x spans -1 to 1, y -0.5 to 0.5
  img.fill(roundedRect(-1, -0.5f, 1, 0.5f, 0.25f), rgb(60, 60, 80));
  img.fill(roundedRect(-0.95f, -0.45f, 0.95f, 0.45f, 0.21f), rgb(255, 255, 255));
  img.fill(roundedRect(-0.95f, -0.45f, 0.95f, -0.05f, 0.21f), rgb(225, 228, 240));
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = argc > 1 ? argv[1] : "assets/sprites";
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  int failures = 0;
  auto save = [&](const Image& img, const std::string& name) {
    if (!img.save(out / name)) {
      std::fprintf(stderr, "make_game_art: cannot write %s\n", (out / name).string().c_str());
      ++failures;
    }
  };
  for (const Lane& lane : kLanes) {
    save(note(lane), std::string("note_") + lane.name + ".png");
    save(laneButton(lane, false), std::string("button_") + lane.name + ".png");
    save(laneButton(lane, true), std::string("button_") + lane.name + "_lit.png");
  }
  save(star(rgb(255, 210, 40), rgb(90, 50, 0)), "grade1.png");
  save(grade2(), "grade2.png");
  save(missMark(), "miss.png");
  for (int f = 0; f < 2; ++f) {
    save(character(rgb(40, 120, 230), rgb(60, 200, 255), false, f), "boy_" + std::to_string(f) + ".png");
    save(character(rgb(220, 40, 80), rgb(120, 30, 40), true, f), "girl_" + std::to_string(f) + ".png");
  }
  save(stage(), "stage.png");
  save(panel(), "panel.png");
  save(button(), "button.png");
  return failures == 0 ? 0 : 1;
}
