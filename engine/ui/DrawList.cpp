/*
 * Turns the world's shown renderers and UI elements into one flat list of draw items, renderers
 * first. A sprite, mesh or element is described as a Patch in local units, which may be flipped,
 * cropped for a fill or cut into nine; quad then moves its corners into world space. Particles
 * skip quad, as their corners are built in world space directly. Items borrow pointers to their
 * sources, textures and strings, so they hold only while those live.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// A rectangle in local units with texture coordinates u0..u1 (left to right) and v0..v1 (top to bottom).
struct Patch {
  Rect r;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Without a sprite the patch keeps 0..1 on both axes, the whole texture.
Patch spritePatch(const Sprite* s, Rect local) {
  Patch p{local};
  if (s) {
    Rect uv = s->uv();
    p.u0 = uv.x;
    p.v0 = uv.y;
    p.u1 = uv.x + uv.w;
    p.v1 = uv.y + uv.h;
  }
  return p;
}

// Keeps `f` (0..1) of the patch along x or y, from its start (left, bottom) or its end.
void crop(Patch& p, float f, bool vertical, bool fromEnd) {
  f = std::clamp(f, 0.0f, 1.0f);
  if (!vertical) {
    float du = (p.u1 - p.u0) * f;
    if (fromEnd) {
      // The start moves before the width shrinks, as the shift needs the full width: x 0, width
      // 10, u 0..1 and f 0.25 give x 7.5, u0 0.75 and width 2.5.
      p.r.x += p.r.w * (1 - f);
      p.u0 = p.u1 - du;
    } else {
      p.u1 = p.u0 + du;
    }
    p.r.w *= f;
  } else {
    float dv = (p.v1 - p.v0) * f;
    if (fromEnd) {
      p.r.y += p.r.h * (1 - f);
      p.v1 = p.v0 + dv;  // keep the top rows
    } else {
      // y grows upwards but v downwards, so the bottom quarter of v 0..1 is 0.75..1: v0 moves and
      // v1 stays.
      p.v0 = p.v1 - dv;  // keep the bottom rows
    }
    p.r.h *= f;
  }
}

DrawItem quad(const Component* source, const Transform& t, const Patch& p, const Texture* texture, Color color) {
  DrawItem d;
  d.source = source;
  d.texture = texture;
  d.color = color;
  d.corners[0] = t.toWorld({p.r.x, p.r.y, 0});
  d.corners[1] = t.toWorld({p.r.x + p.r.w, p.r.y, 0});
  d.corners[2] = t.toWorld({p.r.x + p.r.w, p.r.y + p.r.h, 0});
  d.corners[3] = t.toWorld({p.r.x, p.r.y + p.r.h, 0});
  // Bottom corners take v1, the lower edge in the texture; with v0 here the picture would stand on
  // its head.
  d.uvs[0] = {p.u0, p.v1};
  d.uvs[1] = {p.u1, p.v1};
  d.uvs[2] = {p.u1, p.v0};
  d.uvs[3] = {p.u0, p.v0};
  return d;
}

Color materialColor(const Renderer& r) {
  const Material* m = r.activeMaterial();
  return m ? m->color : Color::white();
}

void addSprite(std::vector<DrawItem>& out, const SpriteRenderer& r) {
  if (!r.sprite) return;
  Vector2 size = r.sprite->worldSize();
  // Puts the pivot at the object's origin: a 2 by 1 sprite with pivot (0.5, 0.5) spans -1..1 by
  // -0.5..0.5.
  Rect local{-r.sprite->pivot.x * size.x, -r.sprite->pivot.y * size.y, size.x, size.y};
  Patch p = spritePatch(r.sprite.get(), local);
  // Flips swap texture coordinates, not corners, and come before the crop, so a horizontal fill
  // still grows from the left of the rectangle on a flipped sprite.
  if (r.flipX) std::swap(p.u0, p.u1);
  if (r.flipY) std::swap(p.v0, p.v1);
  if (const Material* m = r.activeMaterial(); m && m->shader == Material::kHorizontalFill)
    crop(p, m->getFloat("_Horizontal", 1), false, false);
  out.push_back(quad(&r, r.transform(), p, r.sprite->texture.get(), r.color * materialColor(r)));
}

void addMesh(std::vector<DrawItem>& out, const MeshRenderer& r) {
  const Material* m = r.activeMaterial();
  Patch p{{-r.size.x * 0.5f, -r.size.y * 0.5f, r.size.x, r.size.y}};
  out.push_back(quad(&r, r.transform(), p, m ? m->mainTexture.get() : nullptr, materialColor(r)));
}

void addParticles(std::vector<DrawItem>& out, const ParticleEffect& fx) {
  Color tint = materialColor(fx);
  for (const auto& part : fx.particles()) {
    float s = fx.sizeOf(part);
    Patch p = spritePatch(fx.sprite.get(), {-s * 0.5f, -s * 0.5f, s, s});
    DrawItem d;
    d.source = &fx;
    d.texture = fx.sprite ? fx.sprite->texture.get() : nullptr;
    d.color = fx.colorOf(part) * tint;
    // The corners are plain offsets from the particle's position, so the quads stay parallel to
    // the x and y axes however the effect's object is turned.
    Vector3 c = part.position;
    d.corners[0] = c + Vector3{p.r.x, p.r.y, 0};
    d.corners[1] = c + Vector3{p.r.x + p.r.w, p.r.y, 0};
    d.corners[2] = c + Vector3{p.r.x + p.r.w, p.r.y + p.r.h, 0};
    d.corners[3] = c + Vector3{p.r.x, p.r.y + p.r.h, 0};
    d.uvs[0] = {p.u0, p.v1};
    d.uvs[1] = {p.u1, p.v1};
    d.uvs[2] = {p.u1, p.v0};
    d.uvs[3] = {p.u0, p.v0};
    out.push_back(d);
  }
}

// Nine patches of `p`: the edges `border` local units wide (`du`, `dv` of the texture) keep their
// size, the rest stretches.
void addSliced(std::vector<DrawItem>& out, const ui::Image& img, const Patch& p, float border, float du, float dv) {
  const float xs[4] = {p.r.x, p.r.x + border, p.r.x + p.r.w - border, p.r.x + p.r.w};
  const float ys[4] = {p.r.y, p.r.y + border, p.r.y + p.r.h - border, p.r.y + p.r.h};
  const float us[4] = {p.u0, p.u0 + du, p.u1 - du, p.u1};
  const float vs[4] = {p.v1, p.v1 - dv, p.v0 + dv, p.v0};  // bottom to top
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // vs runs bottom to top, so row j has its top edge at vs[j + 1], passed as v0, and its
      // bottom edge at vs[j].
      Patch q{{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, us[i], vs[j + 1], us[i + 1], vs[j]};
      // A border of half the height leaves the middle row empty: height 2 and border 1 give ys 0,
      // 1, 1, 2.
      if (q.r.w > 0 && q.r.h > 0)
        out.push_back(quad(&img, img.transform(), q, img.sprite->texture.get(), img.drawColor()));
    }
}

void addElement(std::vector<DrawItem>& out, const ui::UIElement& e) {
  using namespace ui;
  if (auto* img = dynamic_cast<const Image*>(&e)) {
    Patch p = spritePatch(img->sprite.get(), e.localRect());
    // Only a completely filled image is sliced; a partial fill takes the crop below and stretches
    // the whole sprite. The texture size checks also guard the divisions by width and height.
    if (img->slice > 0 && img->fillAmount() >= 1 && img->sprite && img->sprite->texture &&
        img->sprite->texture->width() > 0 && img->sprite->texture->height() > 0 && p.r.w > 0 && p.r.h > 0) {
      // At most half the smaller side: wider edges would overlap.
      const float border = std::min(img->slice / img->sprite->pixelsPerUnit, std::min(p.r.w, p.r.h) / 2);
      // Worked back from the limited border, so a narrowed edge shows fewer texels at the same
      // scale: slice 16 at 100 pixels per unit is 0.16, and a smaller side of 0.2 limits it to
      // 0.1, or 10 texels.
      const float texels = border * img->sprite->pixelsPerUnit;
      addSliced(out, *img, p, border, texels / static_cast<float>(img->sprite->texture->width()),
                texels / static_cast<float>(img->sprite->texture->height()));
      return;
    }
    crop(p, img->fillAmount(), img->fillMethod == Image::FillMethod::Vertical,
         img->fillOrigin == Image::FillOrigin::End);
    if (p.r.w > 0 && p.r.h > 0)
      out.push_back(quad(&e, e.transform(), p, img->sprite ? img->sprite->texture.get() : nullptr, img->drawColor()));
  } else if (auto* s = dynamic_cast<const Slider*>(&e)) {
    // The plain background goes in first at full size, so the fill lies over it and an empty
    // slider still shows its background.
    out.push_back(quad(&e, e.transform(), Patch{e.localRect()}, nullptr, s->drawColor()));
    Patch fill = spritePatch(s->fillSprite.get(), e.localRect());
    bool vertical = s->direction == Slider::Direction::BottomToTop || s->direction == Slider::Direction::TopToBottom;
    bool fromEnd = s->direction == Slider::Direction::RightToLeft || s->direction == Slider::Direction::TopToBottom;
    crop(fill, s->normalizedValue(), vertical, fromEnd);
    if (fill.r.w > 0 && fill.r.h > 0)
      out.push_back(quad(&e, e.transform(), fill, s->fillSprite ? s->fillSprite->texture.get() : nullptr,
                         s->fillColor * s->tint()));
  } else if (auto* t = dynamic_cast<const Text*>(&e)) {
    DrawItem d = quad(&e, e.transform(), Patch{e.localRect()}, nullptr, t->drawColor());
    d.kind = DrawItem::Kind::Text;
    d.text = &t->text;
    // The absolute value keeps the line height positive when the object is mirrored by a negative
    // y scale.
    d.fontSize = t->fontSize * std::fabs(e.transform().worldScale().y);
    d.alignX = t->horizontal();
    d.alignY = t->vertical();
    d.font = t->font;
    out.push_back(d);
  }
}

}  // namespace

void DrawList::build(World& world) {
  // Clearing keeps the vector's capacity, so a later frame of similar size need not allocate
  // again.
  items_.clear();
  camera_ = world.service<Renderables>().mainCamera();
  world.service<Renderables>().drawOrder(renderers_);
  for (Renderer* r : renderers_) {
    if (!r->shown()) continue;
    if (auto* s = dynamic_cast<SpriteRenderer*>(r))
      addSprite(items_, *s);
    else if (auto* m = dynamic_cast<MeshRenderer*>(r))
      addMesh(items_, *m);
    else if (auto* fx = dynamic_cast<ParticleEffect*>(r))
      addParticles(items_, *fx);
  }
  world.service<ui::EventSystem>().drawOrder(elements_);
  for (ui::UIElement* e : elements_) addElement(items_, *e);
}

}  // namespace engine
