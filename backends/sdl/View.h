#pragma once
// Where the game's picture sits in the window. The scene is drawn in a rectangle of its design
// shape, as large as the window's drawable area allows and centred in it; the rest is bars. Window
// events arrive in window points (or, for touches, fractions of the window) with the origin at the top
// left; the engine wants pixels of that rectangle with the origin at the bottom left.
#include "engine/math/Vector.h"

namespace backends::sdl {

struct Viewport {
  int x = 0, y = 0;  // drawable pixels from the top-left corner of the window
  int w = 1, h = 1;
};

/// The largest rectangle of shape `designW` : `designH` centred in a `drawableW` x `drawableH` area.
/// Never smaller than 1 x 1, so a minimised window still maps.
[[nodiscard]] Viewport letterbox(int drawableW, int drawableH, int designW, int designH);

/// Maps window coordinates to the engine's screen pixels of `vp`.
class View {
 public:
  View() = default;
  /// `windowW` x `windowH` points of the window cover `drawableW` x `drawableH` pixels (more on a
  /// high-density screen).
  View(int windowW, int windowH, int drawableW, int drawableH, int designW, int designH);

  [[nodiscard]] const Viewport& viewport() const { return vp_; }
  /// Drawable pixels per window point.
  [[nodiscard]] float pixelDensity() const { return density_; }
  /// A point of the window (mouse coordinates) as engine screen pixels, origin bottom left. Points in
  /// the bars map outside 0..w, 0..h, where nothing is hit.
  [[nodiscard]] engine::Vector2 fromWindow(float x, float y) const;
  /// A touch at fractions (0..1, top-left origin) of the window.
  [[nodiscard]] engine::Vector2 fromTouch(float fx, float fy) const;
  /// An engine screen pixel back to window points.
  [[nodiscard]] engine::Vector2 toWindow(engine::Vector2 screen) const;

 private:
  Viewport vp_;
  float windowW_ = 1, windowH_ = 1;
  float scaleX_ = 1, scaleY_ = 1;  // drawable pixels per window point, per axis
  float density_ = 1;
};

}  // namespace backends::sdl
