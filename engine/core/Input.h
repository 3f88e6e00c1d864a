#pragma once
// Keyboard and pointer input of the frame. Backends queue events from any moment; the world
// applies them at its input step, so every reader in one frame sees the same state. Each event
// carries the moment it happened on the world's real clock, so a reader that cares (the rhythm
// judgement) can ask when, not only in which frame.
#include <atomic>
#include <bitset>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

enum class Key : uint8_t { None, Left, Up, Down, Right, D, F, J, K, Space, Enter, Escape, Tab, F1, F2, F3, A, Count };

/// An event queued without a moment is taken to have happened at the frame that applies it.
inline constexpr double kUnstamped = -1;

struct PointerEvent {
  enum class Kind : uint8_t { Press, Release, Move } kind = Kind::Press;
  Vector2 position;          // screen pixels, origin at the bottom left
  int pointer = 0;           // 0 for the mouse, touch ids otherwise
  double time = kUnstamped;  // seconds on the world's real clock
};

struct KeyEvent {
  Key key = Key::None;
  bool down = false;
  double time = kUnstamped;  // seconds on the world's real clock
};

/// A key going down in this frame, and when.
struct KeyPress {
  Key key = Key::None;
  double time = 0;
};

class Input {
 public:
  /// Thread-safe: called by backends and scripted runs.
  void queue(PointerEvent e);
  void queue(KeyEvent e);

  /// Applied by the world at its input step; `now` is the frame's real time, the moment of
  /// events queued without one.
  void beginFrame(double now = 0);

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
  /// Every key that went down in this frame, in order: a key pressed twice between two frames is
  /// here twice, with the moment of each press.
  [[nodiscard]] const std::vector<KeyPress>& keyPresses() const { return framePresses_; }

  /// The moment of the input being handled now: set by whoever dispatches an event (the UI
  /// events, key bindings, scripts) for as long as its handlers run; otherwise the frame's time.
  [[nodiscard]] double moment() const { return handling_ >= 0 ? handling_ : frameTime_; }
  /// Sets the moment for the life of the scope, then puts back the one before.
  class MomentScope {
   public:
    MomentScope(Input& in, double time) : in_(in), before_(in.handling_) { in.handling_ = time; }
    ~MomentScope() { in_.handling_ = before_; }
    MomentScope(const MomentScope&) = delete;
    MomentScope& operator=(const MomentScope&) = delete;

   private:
    Input& in_;
    double before_;
  };

 private:
  std::mutex mutex_;
  std::vector<PointerEvent> queuedPointer_;
  std::vector<KeyEvent> queuedKeys_;
  std::vector<PointerEvent> frameEvents_;
  std::vector<KeyEvent> frameKeys_;
  std::vector<KeyPress> framePresses_;
  double frameTime_ = 0;
  double handling_ = kUnstamped;
  std::bitset<static_cast<size_t>(Key::Count)> down_, pressed_, released_;
  Vector2 pointer_;
  bool pointerDown_ = false;
  std::atomic<bool> blocked_{false};
};

}  // namespace engine
