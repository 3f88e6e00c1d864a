#pragma once
// The screen (or window) size in pixels. Per world, so tests and headless runs can set it freely;
// the desktop backend sets it from the window. Default: a 1080 x 1920 portrait phone.
#include "engine/core/World.h"

namespace engine {

class Screen : public Service {
 public:
  explicit Screen(World&) {}

  /// Pixels of the current world's screen.
  static int width();
  static int height();
  /// Width over height, as floats.
  static float aspect();
  /// Sizes below 1 pixel are raised to 1: a zero-sized screen would make every mapping divide by 0.
  static void setSize(int width, int height);

 private:
  int width_ = 1080;
  int height_ = 1920;
};

}  // namespace engine
