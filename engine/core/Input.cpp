/*
 * Collects events from other threads under a lock and turns them, once a frame, into state that
 * readers see unchanged until the next beginFrame. Only the queues are locked; the frame's state
 * belongs to the thread that runs the frame.
 */
#include "engine/core/Input.h"

namespace engine {

void Input::queue(PointerEvent e) {
  std::lock_guard lock(mutex_);
  queuedPointer_.push_back(e);
}
void Input::queue(KeyEvent e) {
  std::lock_guard lock(mutex_);
  queuedKeys_.push_back(e);
}

void Input::beginFrame(double now) {
  frameTime_ = now;
  framePresses_.clear();
  {
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short and lets both buffers reuse their memory.
    frameEvents_.swap(queuedPointer_);
    frameKeys_.swap(queuedKeys_);
    queuedPointer_.clear();
    queuedKeys_.clear();
  }
  pressed_.reset();
  released_.reset();
  if (blocked_) {
    // What a person does on the ad is the ad's; nothing of it, not even a held key, reaches the game.
    frameEvents_.clear();
    frameKeys_.clear();
    down_.reset();
    pointerDown_ = false;
    return;
  }
  for (KeyEvent& k : frameKeys_) {
    if (k.time < 0) k.time = now;
    auto i = static_cast<size_t>(k.key);
    // A repeated down of a held key is no new press. Down and up within one frame set both pressed
    // and released and leave the key up.
    if (k.down && !down_[i]) {
      pressed_[i] = true;
      framePresses_.push_back({k.key, k.time});
    }
    if (!k.down && down_[i]) released_[i] = true;
    down_[i] = k.down;
  }
  for (PointerEvent& p : frameEvents_) {
    if (p.time < 0) p.time = now;
    pointer_ = p.position;
    if (p.kind == PointerEvent::Kind::Press) pointerDown_ = true;
    if (p.kind == PointerEvent::Kind::Release) pointerDown_ = false;
  }
}

}  // namespace engine
