#pragma once
// Predicates: colour comparison to a number of decimals, points in a circle, plain tests for no object.
#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine::ui {
class EventSystem;
}

namespace Ovaro {

class Bool {
 public:
  Bool() = delete;

  /// True when every channel x `acurate`, truncated toward zero, is the same integer for both colours
  /// (`acurate` 100 compares to two decimal places).
  static bool ColorCompare(engine::Color a, engine::Color b, int32_t acurate);
  /// Whether any UI element that takes part in the pointer ray cast lies under the screen position
  /// `position` (pixels, origin at the bottom left). Main thread only.
  static bool IsPointerOverUIObject(engine::ui::EventSystem& eventSystem, engine::Vector2 position);
  /// True when `from` and `to` lie less than `radius` apart in the x-y plane; z is ignored.
  static bool insideCircle(float radius, engine::Vector3 from, engine::Vector3 to);

  /// Plain tests for no object. For engine handles this is not the liveness test: a handle to a
  /// destroyed object still holds an object here.
  template <class T>
  static bool nullPtr(const T* value) {
    return value == nullptr;
  }
  static bool nullPtr(std::nullptr_t) { return true; }
  template <class T>
  static bool nullPtr(const std::shared_ptr<T>& value) {
    return value == nullptr;
  }
  template <class T>
  static bool nullPtr(const std::unique_ptr<T>& value) {
    return value == nullptr;
  }
  template <class T>
  static bool nullPtr(const engine::Ref<T>& value) {
    return value.isNull();
  }
  /// An array is "no object" when it is missing or empty.
  template <class T>
  static bool nullPtr(const std::vector<T>* value) {
    return value == nullptr || value->empty();
  }

  /// The same test; `callback` then runs whatever the result.
  template <class P, std::invocable F>
  requires requires(const P& p) { Bool::nullPtr(p); }
  static bool nullPtr(const P& value, F&& callback) {
    bool result = nullPtr(value);
    callback();
    return result;
  }
  /// The array test; `callback` is told the result.
  template <class T, std::invocable<bool> F>
  static bool nullPtr(const std::vector<T>* value, F&& callback) {
    bool result = nullPtr(value);
    callback(result);
    return result;
  }
};

}  // namespace Ovaro
