#pragma once
// Pointer steps that the event system delivers to UI objects. Any component can implement these
// interfaces; on a tap the event system calls, on every enabled component of the object that took
// the press: onPointerPress, then onPointerRelease, then (released over the same object)
// onPointerClick.
#include "engine/core/SceneObject.h"
#include "engine/math/Vector.h"

namespace engine::ui {

struct PointerEventData {
  Vector2 position;          // screen pixels, origin at the bottom left
  Vector2 pressPosition;     // where the press began
  int pointer = 0;           // 0 for the mouse, touch ids otherwise; -1 for EventSystem::click
  Ref<SceneObject> pressed;  // the object that took the press
  Ref<SceneObject> current;  // the UI object under the pointer now (none when off every element)
};

class PointerPressHandler {
 public:
  virtual ~PointerPressHandler() = default;
  virtual void onPointerPress(PointerEventData& e) = 0;
};

class PointerReleaseHandler {
 public:
  virtual ~PointerReleaseHandler() = default;
  /// Sent to the object that took the press, wherever the pointer is released.
  virtual void onPointerRelease(PointerEventData& e) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  /// Sent after the release when it happened over the object that took the press.
  virtual void onPointerClick(PointerEventData& e) = 0;
};

}  // namespace engine::ui
