#pragma once
// Keyboard and pointer input of the frame. Backends queue events from any moment; the world
// applies them at its input step, so every reader in one frame sees the same state.
#include <atomic>
#include <bitset>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

enum class Key : uint8_t { None, Left, Up, Down, Right, D, F, J, K, Space, Enter, Escape, Tab, F1, F2, F3, A, Count };

struct PointerEvent {
  enum class Kind : uint8_t { Press, Release, Move } kind = Kind::Press;
  Vector2 position;  // screen pixels, origin at the bottom left
  int pointer = 0;   // 0 for the mouse, touch ids otherwise
};

struct KeyEvent {
  Key key;
  bool down;
};

class Input {
 public:
  /// Thread-safe: called by backends and scripted runs.
  void queue(PointerEvent e);
  void queue(KeyEvent e);

  /// Applied by the world at its input step.
  void beginFrame();

  /// While blocked (a full-screen ad owns the screen) nothing reaches the game.
  void setBlocked(bool blocked) { blocked_ = blocked; }
  [[nodiscard]] bool blocked() const { return blocked_; }

  [[nodiscard]] bool key(Key k) const { return down_[static_cast<size_t>(k)]; }
  [[nodiscard]] bool keyPressed(Key k) const { return pressed_[static_cast<size_t>(k)]; }
  [[nodiscard]] bool keyReleased(Key k) const { return released_[static_cast<size_t>(k)]; }
  [[nodiscard]] Vector2 pointerPosition() const { return pointer_; }
  [[nodiscard]] bool pointerDown() const { return pointerDown_; }
  /// Pointer events of this frame, in order.
  [[nodiscard]] const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }
  [[nodiscard]] const std::vector<KeyEvent>& keyEvents() const { return frameKeys_; }

 private:
  std::mutex mutex_;
  std::vector<PointerEvent> queuedPointer_;
  std::vector<KeyEvent> queuedKeys_;
  std::vector<PointerEvent> frameEvents_;
  std::vector<KeyEvent> frameKeys_;
  std::bitset<static_cast<size_t>(Key::Count)> down_, pressed_, released_;
  Vector2 pointer_;
  bool pointerDown_ = false;
  std::atomic<bool> blocked_{false};
};

}  // namespace engine
