/*
 * Reads and sets the size held by the current world's Screen service.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

int Screen::width() { return World::current().service<Screen>().width_; }
int Screen::height() { return World::current().service<Screen>().height_; }
float Screen::aspect() {
  auto& s = World::current().service<Screen>();
  // The casts come before the division: 1080 / 1920 in integers is 0, not 0.5625.
  return static_cast<float>(s.width_) / static_cast<float>(s.height_);
}
void Screen::setSize(int width, int height) {
  auto& s = World::current().service<Screen>();
  s.width_ = std::max(1, width);
  s.height_ = std::max(1, height);
}

}  // namespace engine
