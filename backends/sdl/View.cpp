/*
 * Fits a rectangle of the design's shape into the drawable area once, in the constructor, and then
 * converts points between the window and that rectangle using the stored offsets and scales.
 */
#include "backends/sdl/View.h"

#include <algorithm>

namespace backends::sdl {

Viewport letterbox(int drawableW, int drawableH, int designW, int designH) {
  drawableW = std::max(1, drawableW);
  drawableH = std::max(1, drawableH);
  if (designW <= 0 || designH <= 0) return {0, 0, drawableW, drawableH};
  Viewport vp;
  // Compare in 64 bits: drawable sizes times design sizes can pass 2^31 on large screens.
  const auto dw = static_cast<long long>(drawableW), dh = static_cast<long long>(drawableH);
  if (dw * designH > dh * designW) {  // wider than the design: bars left and right
    vp.h = drawableH;
    // Adding half the divisor rounds to the nearest pixel. A 1920 x 1080 area with a 1080 x 1920
    // design gives (1166400 + 960) / 1920 = 608 wide, and x becomes 656.
    vp.w = static_cast<int>((dh * designW + designH / 2) / designH);
  } else {  // taller (or exact): bars above and below
    vp.w = drawableW;
    vp.h = static_cast<int>((dw * designH + designW / 2) / designW);
  }
  // A very thin design shape can round to 0 pixels; the lower bound keeps both sides at least 1.
  vp.w = std::clamp(vp.w, 1, drawableW);
  vp.h = std::clamp(vp.h, 1, drawableH);
  vp.x = (drawableW - vp.w) / 2;
  vp.y = (drawableH - vp.h) / 2;
  return vp;
}

View::View(int windowW, int windowH, int drawableW, int drawableH, int designW, int designH)
    : vp_(letterbox(drawableW, drawableH, designW, designH)),
      windowW_(static_cast<float>(std::max(1, windowW))),
      windowH_(static_cast<float>(std::max(1, windowH))) {
  scaleX_ = static_cast<float>(std::max(1, drawableW)) / windowW_;
  scaleY_ = static_cast<float>(std::max(1, drawableH)) / windowH_;
  density_ = std::max(scaleX_, scaleY_);
}

engine::Vector2 View::fromWindow(float x, float y) const {
  float px = x * scaleX_ - static_cast<float>(vp_.x);
  float py = y * scaleY_ - static_cast<float>(vp_.y);
  return {px, static_cast<float>(vp_.h) - py};
}

engine::Vector2 View::fromTouch(float fx, float fy) const { return fromWindow(fx * windowW_, fy * windowH_); }

// Undoes fromWindow step by step; both scales are above zero because every size was raised to at
// least 1.
engine::Vector2 View::toWindow(engine::Vector2 screen) const {
  float px = screen.x + static_cast<float>(vp_.x);
  float py = static_cast<float>(vp_.h) - screen.y + static_cast<float>(vp_.y);
  return {px / scaleX_, py / scaleY_};
}

}  // namespace backends::sdl
