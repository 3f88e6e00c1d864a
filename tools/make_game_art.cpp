// make_game_art: draws the gameplay scene's sprites as PNG files: the four lanes' notes and lane buttons
// (over the check points the notes must reach) in an idle and a lit look, a check point's mark, the
// grade marks for 1, 2 and a miss, the two background characters (a still pose and a dance flip-book),
// the stage behind them, and the UI's panel and button. Everything takes its colours from one palette
// below. Shapes are filled with 4x4 supersampling, so edges are smooth; transparent pixels carry the
// colour of the edge next to them, so scaled sprites keep clean borders; the output is the same on
// every run.
//
//   make_game_art [output folder] [icon folder]      (defaults: assets/sprites, web/icons)
//
// The icon folder gets the browser build's app icons (icon-192.png, icon-512.png).
//
// The scenes name these files and their pixels-per-unit: keep the names and image sizes when changing them.
#include "tools/PngFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
Rgba mix(Rgba a, Rgba b, float k) {
  return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}
Rgba alpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

// ---- the palette ----------------------------------------------------------------------------------
// A night club: deep violet sky, warm stage lights, four bright lane colours that differ in hue and in
// lightness (so players who tell colours apart poorly still tell the lanes apart by shape and shade).
namespace palette {
constexpr Rgba ink = rgb(24, 18, 42);  // outlines, eyes
constexpr Rgba skyTop = rgb(12, 10, 34);
constexpr Rgba skyBottom = rgb(54, 24, 84);
constexpr Rgba floorTop = rgb(72, 36, 96);
constexpr Rgba floorBottom = rgb(36, 18, 56);
constexpr Rgba glow = rgb(255, 128, 214);   // the stage's edge light
constexpr Rgba light = rgb(255, 236, 196);  // spotlights
constexpr Rgba star = rgb(220, 225, 255);
constexpr Rgba idle = rgb(176, 184, 214);  // lane buttons at rest
constexpr Rgba white = rgb(255, 255, 255);
constexpr Rgba gold = rgb(255, 206, 58);  // grade 1
constexpr Rgba goldDeep = rgb(196, 120, 10);
constexpr Rgba sky = rgb(96, 180, 255);  // grade 2
constexpr Rgba skyDeep = rgb(30, 70, 160);
constexpr Rgba red = rgb(244, 64, 78);  // a miss
constexpr Rgba redDeep = rgb(120, 10, 30);
constexpr Rgba skin = rgb(250, 212, 178);
constexpr Rgba skinShade = rgb(226, 176, 140);
constexpr Rgba denim = rgb(52, 72, 140);
constexpr Rgba sneaker = rgb(240, 240, 248);
}  // namespace palette

struct P {
  float x, y;
};

// A shape answers whether a point (in the image's unit square, y up, centre 0) lies inside.
using Shape = std::function<bool(float x, float y)>;
// A paint gives the colour at a point.
using Paint = std::function<Rgba(float x, float y)>;

class Image {
 public:
  Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h)) {}

  // Paints over the pixels covered by `shape`, weighted by coverage. Coordinates: the longer side spans
  // -1 to 1, the shorter one proportionally less, y upwards.
  void fill(const Shape& shape, const Paint& paint) {
    const float s = static_cast<float>(std::max(w_, h_)) / 2;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        int hits = 0;
        float sx = 0, sy = 0;
        for (int jy = 0; jy < 4; ++jy)
          for (int jx = 0; jx < 4; ++jx) {
            float fx = (static_cast<float>(x) + (static_cast<float>(jx) + 0.5f) / 4 - static_cast<float>(w_) / 2) / s;
            float fy = (static_cast<float>(h_) / 2 - static_cast<float>(y) - (static_cast<float>(jy) + 0.5f) / 4) / s;
            if (shape(fx, fy)) {
              ++hits;
              sx += fx;
              sy += fy;
            }
          }
        if (hits) {
          Rgba c = paint(sx / static_cast<float>(hits), sy / static_cast<float>(hits));
          blend(px_[static_cast<size_t>(y) * w_ + x], c, static_cast<float>(hits) / 16);
        }
      }
  }
  void fill(const Shape& shape, Rgba color) {
    fill(shape, [color](float, float) { return color; });
  }

  bool save(const std::filesystem::path& file) const {
    std::vector<Rgba> straight = unpremultiplied();
    bleed(straight);
    auto byte = [](float v) { return static_cast<png_byte>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return tools::writePng(file, w_, h_, [&](int x, int y, png_byte* o) {
      const Rgba& c = straight[static_cast<size_t>(y) * w_ + x];
      o[0] = byte(c.r);
      o[1] = byte(c.g);
      o[2] = byte(c.b);
      o[3] = byte(c.a);
    });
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
  [[nodiscard]] std::vector<Rgba> unpremultiplied() const {
    std::vector<Rgba> out(px_.size());
    for (size_t i = 0; i < px_.size(); ++i) {
      const Rgba& c = px_[i];
      out[i] = c.a > 0 ? Rgba{c.r / c.a, c.g / c.a, c.b / c.a, c.a} : Rgba{};
    }
    return out;
  }
  // Image files keep colour under alpha 0; a renderer that filters a scaled sprite mixes it into the
  // edge. Four passes give the fully transparent pixels near an edge that edge's colour.
  void bleed(std::vector<Rgba>& px) const {
    std::vector<bool> known(px.size());
    for (size_t i = 0; i < px.size(); ++i) known[i] = px[i].a > 0;
    for (int pass = 0; pass < 4; ++pass) {
      std::vector<bool> next = known;
      for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
          size_t i = static_cast<size_t>(y) * w_ + x;
          if (known[i]) continue;
          float r = 0, g = 0, b = 0;
          int n = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              int nx = x + dx, ny = y + dy;
              if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
              size_t j = static_cast<size_t>(ny) * w_ + nx;
              if (!known[j]) continue;
              r += px[j].r;
              g += px[j].g;
              b += px[j].b;
              ++n;
            }
          if (n == 0) continue;
          px[i] = {r / static_cast<float>(n), g / static_cast<float>(n), b / static_cast<float>(n), 0};
          next[i] = true;
        }
      known.swap(next);
    }
  }

  int w_, h_;
  std::vector<Rgba> px_;
};

// ---- shapes ---------------------------------------------------------------------------------------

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
  float len = dx * dx + dy * dy;
  float t = len > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len, 0.0f, 1.0f) : 0;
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

Shape ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; };
}
Shape circle(float cx, float cy, float r) { return ellipse(cx, cy, r, r); }

Shape ring(float cx, float cy, float r, float width) {
  return [=](float x, float y) {
    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return d <= r && d >= r - width;
  };
}

// A stroke of radius `r` from a to b with round ends: limbs.
Shape capsule(P a, P b, float r) {
  return [=](float x, float y) { return segmentDistance(a, b, x, y) <= r; };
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
Shape both(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && b(x, y); };
}

Paint vertical(Rgba bottom, Rgba top, float y0 = -1, float y1 = 1) {
  return [=](float, float y) { return mix(bottom, top, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

P turn(P p, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// The lanes' arrow, pointing up, turned by `quarterTurns` quarter turns anticlockwise, scaled by `k`.
std::vector<P> arrow(int quarterTurns, float k) {
  std::vector<P> up = {{0, 0.9f},        {0.86f, 0.04f},  {0.34f, 0.04f}, {0.34f, -0.86f},
                       {-0.34f, -0.86f}, {-0.34f, 0.04f}, {-0.86f, 0.04f}};
  for (P& p : up) {
    for (int i = 0; i < quarterTurns; ++i) p = {-p.y, p.x};
    p = {p.x * k, p.y * k};
  }
  return up;
}

// ---- lanes ----------------------------------------------------------------------------------------

struct Lane {
  const char* name = nullptr;
  int turns = 0;  // from up, anticlockwise
  Rgba color;
};

// Magenta, green, cyan and coral, from darkest to lightest: magenta < coral < green < cyan in lightness.
const std::array<Lane, 4> kLanes = {{{"left", 1, rgb(214, 62, 168)},
                                     {"up", 0, rgb(70, 218, 86)},
                                     {"down", 2, rgb(40, 200, 246)},
                                     {"right", 3, rgb(250, 96, 72)}}};

Rgba tint(Rgba c, float k) { return mix(c, palette::white, k); }

// A rising note: a rounded tile in the lane colour that fills its whole image, with the lane's arrow
// on it. The tile is the note's collider as drawn: a player sees exactly what the judgement's rays meet.
Image note(const Lane& lane) {
  // 1.8 by 2.2 units in the scene: taller than the gap between the judgement's rays, so no tap between
  // two rays falls through, and narrow enough that a neighbouring lane's rays never reach it.
  Image img(110, 134);
  const float xr = 110.0f / 134.0f;
  img.fill(roundedRect(-xr, -1, xr, 1, 0.3f), palette::ink);
  img.fill(roundedRect(-xr + 0.08f, -0.92f, xr - 0.08f, 0.92f, 0.24f), tint(lane.color, 0.45f));  // lit from above
  img.fill(roundedRect(-xr + 0.08f, -0.92f, xr - 0.08f, 0.8f, 0.24f), lane.color);
  auto outline = arrow(lane.turns, 0.46f);
  img.fill(polygon(outline, 0.08f), palette::ink);
  img.fill(polygon(outline), palette::white);
  return img;
}

// A lane button: where notes must be when the lane is tapped. At rest a hollow arrow (notes stay visible
// through it); lit, when a note was passed, filled with the lane colour and ringed with light.
Image laneButton(const Lane& lane, bool lit) {
  Image img(140, 140);
  auto shape = arrow(lane.turns, 0.86f);
  if (lit) {
    img.fill(polygon(shape, 0.13f), alpha(tint(lane.color, 0.6f), 0.55f));
    img.fill(polygon(shape, 0.07f), palette::white);
    img.fill(polygon(shape), tint(lane.color, 0.15f));
    img.fill(polygon(arrow(lane.turns, 0.45f)), tint(lane.color, 0.55f));
    return img;
  }
  img.fill(minus(polygon(shape, 0.06f), polygon(shape, -0.16f)), palette::ink);
  img.fill(minus(polygon(shape, 0.02f), polygon(shape, -0.12f)), mix(palette::idle, lane.color, 0.22f));
  img.fill(minus(polygon(shape, -0.12f), polygon(shape, -0.16f)), alpha(palette::white, 0.5f));
  img.fill(polygon(shape, -0.16f), alpha(palette::ink, 0.25f));
  return img;
}

// A check point's mark, for a scene to place behind a lane button: a soft ring of light that shows
// where a note must be when its lane is tapped.
Image checkPoint() {
  Image img(140, 140);
  for (int i = 0; i < 6; ++i) {
    float r = 0.98f - static_cast<float>(i) * 0.04f;
    img.fill(ring(0, 0, r, 0.05f), alpha(palette::light, 0.05f + 0.05f * static_cast<float>(i)));
  }
  img.fill(ring(0, 0, 0.76f, 0.06f), alpha(palette::white, 0.55f));
  img.fill(circle(0, 0, 0.7f), alpha(palette::white, 0.06f));
  return img;
}

// ---- grades ---------------------------------------------------------------------------------------

std::vector<P> starPoints(float outer, float inner) {
  std::vector<P> pts;
  for (int i = 0; i < 10; ++i) {
    float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
    float r = i % 2 == 0 ? outer : inner;
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

// Grade 1: a gold star with a shine.
Image grade1() {
  Image img(100, 100);
  auto pts = starPoints(0.92f, 0.42f);
  img.fill(polygon(pts, 0.07f), palette::goldDeep);
  img.fill(polygon(pts), vertical(palette::gold, tint(palette::gold, 0.5f), -0.7f, 0.9f));
  img.fill(polygon(starPoints(0.42f, 0.2f)), tint(palette::gold, 0.7f));
  return img;
}

// Grade 2: a blue medal, one notch below the star.
Image grade2() {
  Image img(100, 100);
  img.fill(circle(0, 0, 0.82f), palette::skyDeep);
  img.fill(circle(0, 0, 0.74f), vertical(palette::sky, tint(palette::sky, 0.45f), -0.7f, 0.7f));
  img.fill(ring(0, 0, 0.52f, 0.12f), palette::white);
  img.fill(circle(0, 0, 0.22f), palette::white);
  return img;
}

// A miss: a red cross.
Image missMark() {
  Image img(100, 100);
  for (float t : {kPi / 4, -kPi / 4})
    img.fill(capsule(turn({-0.7f, 0}, t), turn({0.7f, 0}, t), 0.24f), palette::redDeep);
  for (float t : {kPi / 4, -kPi / 4}) img.fill(capsule(turn({-0.7f, 0}, t), turn({0.7f, 0}, t), 0.17f), palette::red);
  for (float t : {kPi / 4, -kPi / 4})
    img.fill(capsule(turn({-0.55f, 0.05f}, t), turn({-0.2f, 0.05f}, t), 0.05f), tint(palette::red, 0.5f));
  return img;
}

// ---- the dancers ----------------------------------------------------------------------------------

// A pose: how far the body bobs and leans, and how far each arm swings out and up from hanging straight
// down (radians; pi is straight up).
struct Pose {
  float bob = 0, lean = 0;
  float leftArm = 0.25f, rightArm = 0.25f;
  float leftKnee = 0, rightKnee = 0;  // how far a foot lifts
};

// The still pose first, then the dance: arms up on the beat, then a lean to each side.
const std::array<Pose, 4> kPoses = {{{0, 0, 0.25f, 0.25f, 0, 0},
                                     {-0.05f, 0, 2.6f, 2.6f, 0, 0},
                                     {-0.02f, -0.05f, 2.55f, 0.45f, 0.1f, 0},
                                     {-0.02f, 0.05f, 0.45f, 2.55f, 0, 0.1f}}};

struct Look {
  Rgba top, topShade, hair, bottom;
  bool girl = false;
};

// A dancer in a 160 x 240 image (x spans -0.667 to 0.667, y -1 to 1), outlined in ink.
Image dancer(const Look& look, const Pose& pose) {
  Image img(160, 240);
  const float o = 0.035f;  // outline width
  const float b = pose.bob, l = pose.lean;
  const P hipL{-0.12f + l * 0.3f, -0.3f + b}, hipR{0.12f + l * 0.3f, -0.3f + b};
  const P footL{-0.17f - pose.leftKnee * 0.5f, -0.9f + pose.leftKnee},
      footR{0.17f + pose.rightKnee * 0.5f, -0.9f + pose.rightKnee};
  const P shoulderL{-0.24f + l, 0.24f + b}, shoulderR{0.24f + l, 0.24f + b};
  auto hand = [&](P shoulder, float angle) {
    P d = turn({0, -0.42f}, angle);
    return P{shoulder.x + d.x, shoulder.y + d.y};
  };
  const P handL = hand(shoulderL, -pose.leftArm), handR = hand(shoulderR, pose.rightArm);
  const float hy = 0.56f + b, hx = l * 1.2f;

  // Outlines first, every part grown by `o`, so parts that touch share one silhouette.
  auto legs = [&](float g, Rgba c) {
    img.fill(capsule(hipL, footL, 0.075f + g), c);
    img.fill(capsule(hipR, footR, 0.075f + g), c);
  };
  auto shoes = [&](float g, Rgba c) {
    img.fill(ellipse(footL.x - 0.04f, footL.y - 0.03f, 0.12f + g, 0.06f + g), c);
    img.fill(ellipse(footR.x + 0.04f, footR.y - 0.03f, 0.12f + g, 0.06f + g), c);
  };
  auto arms = [&](float g, Rgba c) {
    img.fill(capsule(shoulderL, handL, 0.06f + g), c);
    img.fill(capsule(shoulderR, handR, 0.06f + g), c);
    img.fill(circle(handL.x, handL.y, 0.07f + g), c);
    img.fill(circle(handR.x, handR.y, 0.07f + g), c);
  };
  auto torso = [&](float g) {
    if (look.girl)
      return polygon({{-0.2f + l, 0.32f + b},
                      {0.2f + l, 0.32f + b},
                      {0.4f + l * 0.3f, -0.42f + b},
                      {-0.4f + l * 0.3f, -0.42f + b}},
                     0.05f + g);
    return roundedRect(-0.27f + l * 0.7f - g, -0.36f + b - g, 0.27f + l * 0.7f + g, 0.32f + b + g, 0.1f + g);
  };
  auto head = [&](float g) { return circle(hx, hy, 0.25f + g); };

  legs(o, palette::ink);
  shoes(o, palette::ink);
  arms(o, palette::ink);
  img.fill(torso(o), palette::ink);
  img.fill(head(o), palette::ink);
  if (look.girl) {
    img.fill(roundedRect(hx - 0.33f - o, hy - 0.42f - o, hx + 0.33f + o, hy + 0.28f + o, 0.2f), palette::ink);
    img.fill(capsule({hx + 0.28f, hy + 0.14f}, {hx + 0.44f, hy - 0.22f + b}, 0.09f + o), palette::ink);  // ponytail
  }

  legs(0, look.bottom);
  shoes(0, palette::sneaker);
  arms(0, palette::skin);
  img.fill(torso(0), [&](float x, float) { return x > 0.1f + l ? look.topShade : look.top; });
  if (!look.girl)
    img.fill(both(torso(0), [&](float, float y) { return std::abs(y - (0.02f + b)) < 0.05f; }), palette::white);
  else
    img.fill(both(torso(0), [&](float, float y) { return std::abs(y - (-0.02f + b)) < 0.04f; }), palette::ink);
  if (look.girl) {
    img.fill(roundedRect(hx - 0.33f, hy - 0.42f, hx + 0.33f, hy + 0.28f, 0.2f), look.hair);
    img.fill(capsule({hx + 0.28f, hy + 0.14f}, {hx + 0.44f, hy - 0.22f + b}, 0.09f), look.hair);
  }
  img.fill(head(0), [&](float x, float) { return x > hx + 0.12f ? palette::skinShade : palette::skin; });
  // Hair on top: a cap of spikes for the boy, a fringe for the girl.
  if (look.girl) {
    img.fill(both(head(0.02f), [&](float, float y) { return y > hy + 0.06f; }), look.hair);
  } else {
    std::vector<P> spikes = {{hx - 0.28f, hy + 0.02f}, {hx - 0.3f, hy + 0.24f},  {hx - 0.16f, hy + 0.36f},
                             {hx - 0.04f, hy + 0.42f}, {hx + 0.1f, hy + 0.38f},  {hx + 0.24f, hy + 0.32f},
                             {hx + 0.3f, hy + 0.1f},   {hx + 0.18f, hy + 0.14f}, {hx - 0.1f, hy + 0.16f}};
    img.fill(polygon(spikes, o), palette::ink);
    img.fill(polygon(spikes), look.hair);
  }
  // Face: eyes, and a smile that opens while dancing.
  img.fill(ellipse(hx - 0.09f, hy - 0.02f, 0.035f, 0.05f), palette::ink);
  img.fill(ellipse(hx + 0.09f, hy - 0.02f, 0.035f, 0.05f), palette::ink);
  bool dancing = pose.leftArm > 1 || pose.rightArm > 1;
  if (dancing)
    img.fill(both(circle(hx, hy - 0.11f, 0.07f), [&](float, float y) { return y < hy - 0.11f; }), palette::ink);
  else
    img.fill(minus(circle(hx, hy - 0.08f, 0.08f), circle(hx, hy - 0.05f, 0.08f)), palette::ink);
  img.fill(ellipse(hx - 0.17f, hy - 0.1f, 0.045f, 0.03f), alpha(rgb(255, 120, 140), 0.6f));
  img.fill(ellipse(hx + 0.17f, hy - 0.1f, 0.045f, 0.03f), alpha(rgb(255, 120, 140), 0.6f));
  return img;
}

// ---- the stage ------------------------------------------------------------------------------------

// A hash of two integers to 0..1: the same stars on every run.
float noise(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

Image stage() {
  Image img(225, 400);  // at 20 pixels a unit: 11.25 by 20 units, a 9:16 screen; x spans -0.5625 to 0.5625
  const float floorY = -0.42f;
  img.fill([](float, float) { return true; }, vertical(palette::skyBottom, palette::skyTop, floorY, 1));
  // Stars, fewer towards the stage lights.
  for (int i = 0; i < 40; ++i) {
    float x = (noise(i, 1) - 0.5f) * 1.1f, y = floorY + 0.3f + noise(i, 2) * (0.98f - floorY - 0.3f);
    float r = 0.003f + noise(i, 3) * 0.005f;
    img.fill(circle(x, y, r), alpha(palette::star, 0.2f + 0.45f * noise(i, 4) * (y - floorY) / (1 - floorY)));
  }
  // Spotlight beams from the ceiling onto the floor.
  for (float x : {-0.42f, -0.14f, 0.14f, 0.42f})
    img.fill(polygon({{x - 0.025f, 1.0f}, {x + 0.025f, 1.0f}, {x + 0.16f, floorY}, {x - 0.16f, floorY}}),
             [&](float, float y) { return alpha(palette::light, 0.03f + 0.06f * (1 - (y - floorY) / (1 - floorY))); });
  // The floor: boards lit from the front edge, with a glowing rim.
  img.fill([&](float, float y) { return y < floorY; }, vertical(palette::floorBottom, palette::floorTop, -1, floorY));
  for (int i = -6; i <= 6; ++i) {
    float top = static_cast<float>(i) * 0.09f, bottom = static_cast<float>(i) * 0.2f;
    img.fill(polygon({{top - 0.003f, floorY}, {top + 0.003f, floorY}, {bottom + 0.006f, -1}, {bottom - 0.006f, -1}}),
             alpha(palette::ink, 0.35f));
  }
  for (float x : {-0.42f, -0.14f, 0.14f, 0.42f})
    img.fill(ellipse(x, floorY - 0.05f, 0.15f, 0.03f), alpha(palette::light, 0.07f));
  img.fill([&](float, float y) { return y < floorY + 0.006f && y > floorY - 0.006f; }, palette::glow);
  img.fill([&](float, float y) { return y < floorY + 0.02f && y > floorY - 0.02f; }, alpha(palette::glow, 0.25f));
  return img;
}

// ---- UI -------------------------------------------------------------------------------------------

// White, so that the scene tints it; a soft top light keeps it from looking flat under any tint.
Image panel() {
  Image img(96, 96);
  img.fill(roundedRect(-1, -1, 1, 1, 0.3f), palette::white);
  img.fill(minus(roundedRect(-1, -1, 1, 1, 0.3f), roundedRect(-0.94f, -0.94f, 0.94f, 0.94f, 0.26f)),
           rgb(214, 218, 236));
  return img;
}

Image button() {
  Image img(128, 64);  // x spans -1 to 1, y -0.5 to 0.5
  img.fill(roundedRect(-1, -0.5f, 1, 0.5f, 0.25f), alpha(palette::ink, 0.9f));
  img.fill(roundedRect(-0.95f, -0.45f, 0.95f, 0.45f, 0.21f), rgb(206, 210, 228));
  img.fill(roundedRect(-0.95f, -0.35f, 0.95f, 0.45f, 0.21f), palette::white);
  return img;
}

// ---- the app icon ---------------------------------------------------------------------------------

// Four notes rising over the stage's light, one per lane. Launchers cut icons to circles or rounded
// squares, so everything that matters stays inside the middle 80 % and the sky fills the corners.
Image appIcon(int size) {
  Image img(size, size);
  img.fill([](float, float) { return true; }, vertical(palette::skyBottom, palette::skyTop));
  img.fill(ellipse(0, -0.62f, 0.9f, 0.3f), alpha(palette::glow, 0.1f));
  img.fill([](float, float y) { return y < -0.5f && y > -0.53f; }, alpha(palette::glow, 0.7f));
  const std::array<float, 4> rise = {-0.12f, 0.2f, -0.02f, 0.3f};
  for (size_t i = 0; i < kLanes.size(); ++i) {
    const Lane& lane = kLanes[i];
    const float cx = -0.555f + 0.37f * static_cast<float>(i), cy = rise[i], hw = 0.16f, hh = 0.2f;
    img.fill(roundedRect(cx - hw, cy - hh, cx + hw, cy + hh, 0.06f), palette::ink);
    img.fill(roundedRect(cx - hw + 0.025f, cy - hh + 0.025f, cx + hw - 0.025f, cy + hh - 0.025f, 0.045f), lane.color);
    std::vector<P> shape = arrow(lane.turns, 0.1f);
    for (P& p : shape) p = {p.x + cx, p.y + cy};
    img.fill(polygon(shape, 0.02f), palette::ink);
    img.fill(polygon(shape), palette::white);
  }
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
  save(checkPoint(), "check.png");
  save(grade1(), "grade1.png");
  save(grade2(), "grade2.png");
  save(missMark(), "miss.png");
  const Look boy{rgb(52, 132, 236), rgb(36, 100, 196), rgb(70, 206, 255), palette::denim, false};
  const Look girl{rgb(236, 56, 104), rgb(196, 36, 84), rgb(128, 36, 52), rgb(60, 40, 90), true};
  for (size_t f = 0; f < kPoses.size(); ++f) {
    save(dancer(boy, kPoses[f]), "boy_" + std::to_string(f) + ".png");
    save(dancer(girl, kPoses[f]), "girl_" + std::to_string(f) + ".png");
  }
  save(stage(), "stage.png");
  save(panel(), "panel.png");
  save(button(), "button.png");

  std::filesystem::path icons = argc > 2 ? argv[2] : "web/icons";
  std::filesystem::create_directories(icons, ec);
  for (int size : {192, 512})
    if (!appIcon(size).save(icons / ("icon-" + std::to_string(size) + ".png"))) {
      std::fprintf(stderr, "make_game_art: cannot write %s\n", (icons / "icon").string().c_str());
      ++failures;
    }
  return failures == 0 ? 0 : 1;
}
