#pragma once
// Copies the public state of one object onto another by member name, through the engine's member
// lists: first every public property (skipping obsolete ones), then every public field. Values are
// copied as they are; a reference member ends up shared. Each member that cannot be written is logged
// and the copy goes on.
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/meta/Meta.h"

namespace engine {
class SceneObject;
}

namespace Ovaro {

class Copier {
 public:
  Copier() = delete;

  /// The scene objects' own writable public properties (name, tag, layer), not their components
  /// or children; then "Copy sucessful!".
  static void Copy(const engine::SceneObject& from, engine::SceneObject& to);

  /// Two objects of one type; no closing line.
  template <class T>
  static void Copy(const T& from, T& to) {
    auto [fromType, fromPtr] = describe(from);
    auto [toType, toPtr] = describe(to);
    copyMembers(*fromType, fromPtr, *toType, const_cast<void*>(toPtr));
  }

  /// Objects of two types, matched by member name; then "Copy sucessful!".
  template <class T1, class T2>
  static void Copy(const T1& from, T2& to) {
    auto [fromType, fromPtr] = describe(from);
    auto [toType, toPtr] = describe(to);
    copyMembers(*fromType, fromPtr, *toType, const_cast<void*>(toPtr));
    logSuccess();
  }

 private:
  // The member list of the object's run-time type (engine objects) or of T (plain records), and the
  // address that its members expect.
  template <class T>
  static std::pair<const engine::meta::TypeInfo*, const void*> describe(const T& object) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      auto* base = const_cast<engine::Object*>(static_cast<const engine::Object*>(&object));
      const engine::meta::TypeInfo* type = engine::meta::typeOfObject(*base);
      if (type && type->fromObject) {
        if (void* p = type->fromObject(base)) return {type, p};
      }
    }
    return {&engine::meta::typeOf<T>(), &object};
  }

  static void copyMembers(const engine::meta::TypeInfo& fromType, const void* from,
                          const engine::meta::TypeInfo& toType, void* to);
  static void logSuccess();
};

}  // namespace Ovaro
