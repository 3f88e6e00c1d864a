#include "backends/sdl/SceneRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics2d/DebugLines.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace backends::sdl {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

SDL_Color bytes(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Transparent pixels take the colour of their visible neighbours, so filtering a scaled sprite blends
// its edge with its own colour instead of the black that image files store under alpha 0.
std::vector<uint8_t> bleedEdges(const engine::Texture& t) {
  const int w = t.width(), h = t.height();
  // Reads from the source and writes to a copy, so a filled pixel never feeds its neighbours and
  // the colour spreads by exactly one pixel. Alpha stays 0: nothing new becomes visible.
  std::vector<uint8_t> px = t.pixels();
  const std::vector<uint8_t>& src = t.pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t i = (static_cast<size_t>(y) * w + x) * 4;
      if (src[i + 3] != 0) continue;
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          size_t j = (static_cast<size_t>(ny) * w + nx) * 4;
          if (src[j + 3] == 0) continue;
          r += src[j];
          g += src[j + 1];
          b += src[j + 2];
          ++n;
        }
      if (n == 0) continue;
      // The plain average of the visible neighbours: reds of 200 and 100 give 150.
      px[i] = static_cast<uint8_t>(r / n);
      px[i + 1] = static_cast<uint8_t>(g / n);
      px[i + 2] = static_cast<uint8_t>(b / n);
    }
  return px;
}

// no reset: ids stay unique for the whole process
std::atomic<uint64_t> nextRendererId{1};

// no reset: serials stay unique for the whole process
std::atomic<uint64_t> nextUploadSerial{1};

bool opaque(const engine::Texture& t) {
  const std::vector<uint8_t>& px = t.pixels();
  for (size_t i = 3; i < px.size(); i += 4)
    if (px[i] != 255) return false;
  return true;
}

}  // namespace

// ---- projection ---------------------------------------------------------------------------------

Vector2 Projection::operator()(Vector3 world) const {
  // World point to camera space, then to pixels with y pointing down. With an orthographic size of
  // 5 in a 540 x 960 viewport, a point 2.5 above the camera's centre lands at y = (1 - 0.5) * 0.5
  // * 960 = 240. In perspective the visible half height grows with the depth l.z.
  Vector3 l = inverse.rotate(world - position);
  float halfH = orthographic ? orthographicSize : l.z * tanHalfFov;
  // A point at the camera's own depth, or a camera of size 0, would divide by zero. It goes to the
  // centre instead.
  if (halfH == 0) return {width * 0.5f + offset.x, height * 0.5f + offset.y};
  float halfW = halfH * (width / height);
  return {(l.x / halfW + 1) * 0.5f * width + offset.x, (1 - l.y / halfH) * 0.5f * height + offset.y};
}

// Used to size texts. An orthographic size of 5 on 960 pixels gives 96 pixels per unit; for a
// perspective camera the answer holds at depth 1.
float Projection::pixelsPerUnit() const {
  float halfH = orthographic ? orthographicSize : tanHalfFov;
  return halfH == 0 ? 0 : height / (2 * halfH);
}

Projection Projection::of(engine::World& world, float width, float height, Vector2 offset) {
  Projection p;
  // At least one pixel each way, since the projection divides by the height and by the width to
  // height ratio.
  p.width = std::max(1.0f, width);
  p.height = std::max(1.0f, height);
  p.offset = offset;
  if (engine::Camera* cam = world.service<engine::Renderables>().mainCamera()) {
    const engine::Transform& t = cam->transform();
    p.position = t.position();
    p.inverse = t.rotation().inverse();
    p.orthographic = cam->orthographic;
    p.orthographicSize = cam->orthographicSize;
    p.tanHalfFov = std::tan(cam->fieldOfView * 0.5f * kDegToRad);
  }
  return p;
}

// ---- textures -----------------------------------------------------------------------------------

struct SceneRenderer::Uploads {
  std::vector<std::shared_ptr<Upload>> all;  // one per renderer that drew the texture
};

// One renderer's copy of a texture's pixels. The engine texture owns it through its backendData,
// and the renderer keeps only a weak reference, so whichever dies first leaves nothing dangling.
struct SceneRenderer::Upload {
  SDL_Texture* texture = nullptr;
  uint64_t owner = 0;
  int w = 0, h = 0;
  uint64_t version = 0;                       // of the pixels uploaded
  // SDL holds this member's address as user data, so an Upload must stay where it is; it is
  // therefore held by shared_ptr and not by value.
  TextureTag tag{false, nextUploadSerial++};  // the texture's user data
  ~Upload() {
    if (texture) SDL_DestroyTexture(texture);
  }
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer), fonts_(renderer), id_(nextRendererId++) {
  SDL_RendererInfo info;
  // Decides in quad() whether upright rectangles take the direct copy.
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  vertices_.reserve(4096);
  indices_.reserve(6144);
}

SceneRenderer::~SceneRenderer() {
  // Only the copies are destroyed here. Their sources are handled by the loop below.
  for (const Scaled& s : scaled_) SDL_DestroyTexture(s.copy);
  // The SDL textures belong to this renderer: free them while it lives, whoever holds the asset.
  for (auto& w : uploads_)
    if (auto u = w.lock()) {
      SDL_DestroyTexture(u->texture);
      u->texture = nullptr;
      u->owner = 0;  // the texture's slot drops it at its next upload
    }
}

// Returns this renderer's SDL texture for t, creating or refreshing it as needed. Null means that
// the texture is empty or SDL could not create one, and callers then skip the drawing.
SDL_Texture* SceneRenderer::upload(const engine::Texture& t) {
  if (t.width() <= 0 || t.height() <= 0) return nullptr;
  // A texture may be drawn by several renderers at once (a window and a screenshot): each keeps its
  // own upload in the texture's slot.
  auto* set = static_cast<Uploads*>(t.backendData.get());
  if (!set) {
    auto fresh = std::make_shared<Uploads>();
    set = fresh.get();
    t.backendData = fresh;
  }
  Upload* u = nullptr;
  for (const auto& e : set->all)
    if (e->owner == id_) u = e.get();
  if (!u) {
    // Entries of dead renderers are cleared only when a new upload is added, so the usual lookup
    // stays short.
    std::erase_if(set->all, [](const std::shared_ptr<Upload>& e) { return e->owner == 0; });  // renderers gone
    auto fresh = std::make_shared<Upload>();
    fresh->owner = id_;
    u = fresh.get();
    set->all.push_back(fresh);
    std::erase_if(uploads_, [](const std::weak_ptr<Upload>& w) { return w.expired(); });
    uploads_.push_back(fresh);
  }
  // The usual case: unchanged pixels cost one comparison.
  if (u->version == t.version() && u->texture) return u->texture;
  // New pixels of the same size go into the existing SDL texture; only a new size needs another
  // one.
  if (!u->texture || u->w != t.width() || u->h != t.height()) {
    if (u->texture) SDL_DestroyTexture(u->texture);
    u->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
    if (!u->texture) return nullptr;
    u->w = t.width();
    u->h = t.height();
    SDL_SetTextureBlendMode(u->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(u->texture, SDL_ScaleModeLinear);
  }
  std::vector<uint8_t> px = bleedEdges(t);
  SDL_UpdateTexture(u->texture, nullptr, px.data(), t.width() * 4);
  // Judged on the original pixels. blit() turns blending off for opaque textures.
  u->tag.opaque = opaque(t);
  SDL_SetTextureUserData(u->texture, &u->tag);
  // Copies scaled from the old pixels would otherwise go on being drawn.
  forgetScaled(u->tag.serial);
  u->version = t.version();
  t.backendVersion = t.version();
  return u->texture;
}

// ---- batching -----------------------------------------------------------------------------------

void SceneRenderer::quad(SDL_Texture* tex, const Vector2 (&p)[4], const Vector2 (&uv)[4], Color c) {
  if (c.a <= 0) return;
  if (software_ && blit(tex, p, uv, c)) return;
  if (tex != batchTexture_) {
    // A batch holds one texture. Sending the old one before switching keeps the drawing order.
    flush();
    batchTexture_ = tex;
  }
  const SDL_Color col = bytes(c);
  // Indices count from the quad's first vertex: the second quad of a batch has base 4 and gives 4,
  // 5, 6 and 4, 6, 7.
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({{p[i].x, p[i].y}, col, {uv[i].x, uv[i].y}});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  ++stats_.quads;
}

// A scaled copy carries no tag, so its opacity is looked up in the list.
bool SceneRenderer::isOpaqueCopy(SDL_Texture* tex) const {
  for (const Scaled& s : scaled_)
    if (s.copy == tex) return s.opaque;
  return false;
}

// Finds or makes a copy of the whole texture at w x h pixels. Null tells blit() to scale the
// original while drawing.
SDL_Texture* SceneRenderer::scaledCopy(SDL_Texture* tex, int w, int h) {
  auto* tag = static_cast<const TextureTag*>(SDL_GetTextureUserData(tex));
  if (!tag) return nullptr;  // only the engine's textures: texts are drawn at their own size
  for (Scaled& s : scaled_)
    if (s.serial == tag->serial && s.w == w && s.h == h) {
      s.lastUsed = frame_;
      return s.copy;
    }
  // Very large copies would cost more memory than the saved time is worth.
  if (static_cast<long long>(w) * h > 4096LL * 4096) return nullptr;
  SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!copy) return nullptr;
  // Drawing into the copy changes the target, which resets the viewport: both are put back.
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, copy);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  // Blending is off during the copy so that alpha is carried over as it is, not mixed with the
  // cleared target. It goes back on at once because the source is drawn with blending elsewhere.
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, tex, nullptr, nullptr);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetViewport(renderer_, &viewport);
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  // Without a tag the copy can never itself be taken as a source for scaling.
  SDL_SetTextureUserData(copy, nullptr);
  scaled_.push_back({tag->serial, copy, w, h, frame_, tag->opaque});
  return copy;
}

void SceneRenderer::forgetScaled(uint64_t serial) {
  std::erase_if(scaled_, [&](const Scaled& s) {
    if (s.serial != serial) return false;
    SDL_DestroyTexture(s.copy);
    return true;
  });
}

bool SceneRenderer::blit(SDL_Texture* tex, const Vector2 (&p)[4], const Vector2 (&uv)[4], Color c) {
  // SDL's software renderer fills triangles with the nearest texel; its scaled copy filters. Quads that
  // stand straight (all but turned sprites) take the copy.
  if (p[0].y != p[1].y || p[1].x != p[2].x || p[2].y != p[3].y || p[3].x != p[0].x) return false;
  if (uv[0].y != uv[1].y || uv[1].x != uv[2].x || uv[2].y != uv[3].y || uv[3].x != uv[0].x) return false;
  flush();
  const SDL_Color col = bytes(c);
  float x0 = std::min(p[0].x, p[1].x), x1 = std::max(p[0].x, p[1].x);
  float y0 = std::min(p[0].y, p[3].y), y1 = std::max(p[0].y, p[3].y);
  // Each edge on a whole pixel: quads that meet (the patches of a nine-slice) then share their edge,
  // where rounding each rectangle's own size would leave a seam between them.
  x0 = std::round(x0), x1 = std::round(x1), y0 = std::round(y0), y1 = std::round(y1);
  SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
  if (!tex) {
    SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
    SDL_RenderFillRectF(renderer_, &dst);
    ++stats_.quads;
    return true;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  // Texture corners of the drawn rectangle's left, right, top and bottom edges.
  bool leftFirst = p[0].x <= p[1].x, topFirst = p[3].y <= p[0].y;
  float uLeft = leftFirst ? uv[0].x : uv[1].x, uRight = leftFirst ? uv[1].x : uv[0].x;
  float vTop = topFirst ? uv[3].y : uv[0].y, vBottom = topFirst ? uv[0].y : uv[3].y;
  int flip = SDL_FLIP_NONE;
  if (uLeft > uRight) {
    std::swap(uLeft, uRight);
    flip |= SDL_FLIP_HORIZONTAL;
  }
  if (vTop > vBottom) {
    std::swap(vTop, vBottom);
    flip |= SDL_FLIP_VERTICAL;
  }
  auto fw = static_cast<float>(tw), fh = static_cast<float>(th);
  SDL_Rect src{static_cast<int>(std::lround(uLeft * fw)), static_cast<int>(std::lround(vTop * fh)),
               static_cast<int>(std::lround((uRight - uLeft) * fw)),
               static_cast<int>(std::lround((vBottom - vTop) * fh))};
  if (src.w <= 0 || src.h <= 0) return true;  // a fill of nothing
  // Scaling a texture with filtering on the CPU costs more than the copy itself: whole textures drawn
  // at another size are scaled once and kept.
  int dw = static_cast<int>(std::lround(dst.w)), dh = static_cast<int>(std::lround(dst.h));
  if (src.x == 0 && src.y == 0 && src.w == tw && src.h == th && (dw != tw || dh != th) && dw > 0 && dh > 0)
    if (SDL_Texture* scaled = scaledCopy(tex, dw, dh)) {
      tex = scaled;
      src = {0, 0, dw, dh};
      // Whole pixels, exactly the copy's size: any other size would be scaled again on every frame.
      dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(dw), static_cast<float>(dh)};
    }
  SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(tex, col.a);
  // Blending costs a read of every covered pixel; an opaque texture drawn opaque needs none.
  auto* tag = static_cast<const TextureTag*>(SDL_GetTextureUserData(tex));
  const bool plain = col.a == 255 && ((tag && tag->opaque) || isOpaqueCopy(tex));
  if (plain) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  if (flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(renderer_, tex, &src, &dst);  // the plain copy is the fast one
  else
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  if (plain) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  ++stats_.quads;
  return true;
}

// Does nothing but reset when no triangles wait. The vectors keep their capacity for the next
// batch.
void SceneRenderer::flush() {
  if (!indices_.empty()) {
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++stats_.batches;
  }
  vertices_.clear();
  indices_.clear();
}

// ---- the frame ----------------------------------------------------------------------------------

void SceneRenderer::draw(engine::World& world, const Viewport& vp) {
  stats_ = {};
  // The shake goes into the projection, so the world and its debug lines move while overlays drawn
  // in viewport pixels stand still.
  proj_ = Projection::of(world, static_cast<float>(vp.w), static_cast<float>(vp.h), shake);
  Color background{0.08f, 0.08f, 0.12f, 1};
  if (engine::Camera* cam = world.service<engine::Renderables>().mainCamera()) background = cam->backgroundColor;
  const SDL_Color back = bytes(background), bar = bytes(barColor);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  // Clears what an earlier frame or a texture copy may have set, so the sizes below refer to the
  // whole output.
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  const SDL_Rect rect{vp.x, vp.y, vp.w, vp.h};
  if (rect.x <= 0 && rect.y <= 0 && rect.w >= outW && rect.h >= outH) {
    SDL_SetRenderDrawColor(renderer_, back.r, back.g, back.b, 255);
    SDL_RenderClear(renderer_);  // no bars: one clear paints the camera's background
    SDL_RenderSetViewport(renderer_, &rect);
  } else {
    SDL_SetRenderDrawColor(renderer_, bar.r, bar.g, bar.b, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetViewport(renderer_, &rect);
    // The background must replace the bar colour inside the viewport, not blend with it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, back.r, back.g, back.b, 255);
    const SDL_FRect all{0, 0, static_cast<float>(vp.w), static_cast<float>(vp.h)};
    SDL_RenderFillRectF(renderer_, &all);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  drawWorld(world);
  drawDebugLines(world);
  for (auto& o : overlays_) o(*this, vp);
  // The last batch has to be sent before textures are destroyed below. The batch texture is then
  // forgotten, since it may be one of those.
  flush();
  batchTexture_ = nullptr;
  // SDL maps touch positions into the viewport that is set when they arrive; the window input maps
  // them through the letterbox itself, so between frames the whole window is the viewport.
  SDL_RenderSetViewport(renderer_, nullptr);
  fonts_.endFrame();
  ++frame_;
  // A copy unused for 120 frames is dropped, about two seconds at 60 fps. While a sprite changes
  // size, every size leaves a copy behind, and this is what removes them.
  std::erase_if(scaled_, [&](const Scaled& s) {
    if (frame_ - s.lastUsed < 120) return false;
    SDL_DestroyTexture(s.copy);
    return true;
  });
}

void SceneRenderer::drawWorld(engine::World& world) {
  // Items are drawn in the order the list gives them, later ones over earlier ones.
  list_.build(world);
  const float unit = proj_.pixelsPerUnit();
  for (const engine::DrawItem& d : list_.items()) {
    Vector2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = proj_(d.corners[i]);
    if (d.kind == engine::DrawItem::Kind::Text) {
      if (!d.text || d.text->empty()) continue;
      // The minimum and maximum of all four corners, so the box is right for turned or mirrored
      // rectangles too.
      float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
      float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
      // Texts keep a straight baseline: they are placed in the bounding box of their rectangle.
      auto alignment = static_cast<engine::ui::TextAlignment>((1 - d.alignY) * 3 + (d.alignX + 1));
      drawText(*d.text, d.fontSize * unit, {x0, y0, x1 - x0, y1 - y0}, alignment, d.color, d.font);
      continue;
    }
    SDL_Texture* tex = nullptr;
    if (d.texture) {
      tex = upload(*d.texture);
      // Skipped, because a null texture would make quad() paint a solid rectangle instead.
      if (!tex) continue;
    }
    quad(tex, p, d.uvs, d.color);
  }
}

// Collects the frame's lines, keeps each for debugLineSeconds of real time so that short-lived
// ones can be seen, and draws those still alive.
void SceneRenderer::drawDebugLines(engine::World& world) {
  const double now = world.time().realTime;
  std::erase_if(lines_, [now](const Line& l) { return l.until < now; });
  if (!showDebugLines) {
    // Emptied while hidden, so that switching the lines on does not bring back old ones.
    lines_.clear();
    return;
  }
  // Each frame's lines are taken once, however often the frame is drawn (a paused window repaints).
  if (auto* dl = world.findService<engine::DebugLines>(); dl && world.time().frameCount != linesFrame_) {
    linesFrame_ = world.time().frameCount;
    for (const engine::DebugLine& l : dl->lines()) {
      // Bounds the store when a scene makes many lines; the rest of that frame's lines are left
      // out.
      if (lines_.size() >= 4096) break;
      lines_.push_back({l.origin, l.end(), l.color, now + debugLineSeconds});
    }
  }
  // Two pixels up to a height of 960, then growing with the picture: 4 at 1920.
  const float thickness = std::max(2.0f, proj_.height / 480);
  for (const Line& l : lines_) {
    Vector2 a = proj_({l.from.x, l.from.y, 0}), b = proj_({l.to.x, l.to.y, 0});
    drawLine(a, b, thickness, l.color);
    ++stats_.lines;
  }
}

// ---- painter ------------------------------------------------------------------------------------

void SceneRenderer::fillRect(const SDL_FRect& r, Color c) {
  const Vector2 p[4] = {{r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
  // All zero, as a fill reads no texture. Equal values also pass blit()'s test for upright texture
  // corners.
  const Vector2 uv[4] = {};
  quad(nullptr, p, uv, c);
}

// The side strips leave out the corners that the top and bottom strips cover, so a translucent
// colour is not laid on twice there. A box 50 high with k = 2 gets sides of 46.
void SceneRenderer::outlineRect(const SDL_FRect& r, float k, Color c) {
  fillRect({r.x, r.y, r.w, k}, c);
  fillRect({r.x, r.y + r.h - k, r.w, k}, c);
  fillRect({r.x, r.y + k, k, r.h - 2 * k}, c);
  fillRect({r.x + r.w - k, r.y + k, k, r.h - 2 * k}, c);
}

void SceneRenderer::drawTexture(const engine::Texture& t, const SDL_FRect& r, Color tint) {
  SDL_Texture* tex = upload(t);
  if (!tex) return;
  const Vector2 p[4] = {{r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
  // v is 1 at the bottom edge, because row 0 of the pixels is the top of the image.
  const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  quad(tex, p, uv, tint);
}

void SceneRenderer::drawLine(Vector2 a, Vector2 b, float thickness, Color c) {
  Vector2 d = (b - a).normalized();
  if (d == Vector2{}) d = {1, 0};
  // Half the thickness to either side of the line, so a and b lie on its middle.
  Vector2 n = Vector2{-d.y, d.x} * (thickness / 2);
  const Vector2 p[4] = {a - n, b - n, b + n, a + n};
  const Vector2 uv[4] = {};
  quad(nullptr, p, uv, c);
}

// Places a text block in the box at its own raster size, without stretching it. A block larger
// than the box sticks out on the sides its alignment leaves open.
void SceneRenderer::drawText(std::string_view text, float lineHeight, const SDL_FRect& box,
                             engine::ui::TextAlignment alignment, Color c, std::string_view family) {
  int h = static_cast<int>(std::lround(lineHeight));
  if (text.empty() || h <= 0 || c.a <= 0) return;
  // Splits the alignment's number, which counts three columns per row from the top left. For 5 the
  // horizontal part is 5 % 3 - 1 = 1 (right) and the vertical part 1 - 5 / 3 = 0 (middle).
  int horizontal = static_cast<int>(alignment) % 3 - 1, vertical = 1 - static_cast<int>(alignment) / 3;
  Fonts::Drawn d = fonts_.text(family, text, h, static_cast<int>(std::floor(box.w)), horizontal);
  if (!d.texture) return;
  auto w = static_cast<float>(d.w), th = static_cast<float>(d.h);
  // Left, right or centred. A box 200 wide with a text of 80 leaves 120, so a centred text starts
  // 60 in.
  float x = horizontal < 0 ? box.x : horizontal > 0 ? box.x + box.w - w : box.x + (box.w - w) / 2;
  float y = vertical > 0 ? box.y : vertical < 0 ? box.y + box.h - th : box.y + (box.h - th) / 2;
  x = std::round(x);  // whole pixels keep the glyphs sharp
  y = std::round(y);
  const Vector2 p[4] = {{x, y + th}, {x + w, y + th}, {x + w, y}, {x, y}};
  const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // The glyphs are white, so c alone gives the text its colour.
  quad(d.texture, p, uv, c);
  ++stats_.texts;
}

}  // namespace backends::sdl
