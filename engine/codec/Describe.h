#pragma once
// What a file that describes members needs besides Meta.h: the type builder, registration and the
// codecs of plain values (those of object references and assets come with Object.h and Asset.h). Include it in the .cpp
// that defines a type's `describe` or its module's registerTypes, not in headers. It does not include the JSON library:
// files that build, read or write JSON values themselves include "engine/meta/Json.h".
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/codec/Codecs.h"
#include "engine/meta/Meta.h"

namespace engine::meta {

// ---- TypeBuilder ---------------------------------------------------------------------------

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Inherit the members and methods of a described base class.
  template <class B>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo& b = typeOf<B>();
    info_.base = &b;
    for (const Member& m : b.members) {
      Member copy = m;
      if (!m.marks.isStatic) {
        auto get = m.get;
        auto set = m.set;
        auto write = m.write;
        auto read = m.read;
        auto up = [](const void* p) {
          return static_cast<const void*>(static_cast<const B*>(static_cast<const T*>(p)));
        };
        auto upm = [](void* p) { return static_cast<void*>(static_cast<B*>(static_cast<T*>(p))); };
        if (get) copy.get = [get, up](const void* p) { return get(up(p)); };
        if (set) copy.set = [set, upm](void* p, const std::any& v) { set(upm(p), v); };
        if (write) copy.write = [write, up](const void* p, Json& out, WriteContext& c) { write(up(p), out, c); };
        if (read) copy.read = [read, upm](void* p, const Json& j, ReadContext& c) { read(upm(p), j, c); };
      }
      info_.members.push_back(std::move(copy));
    }
    for (const Method& m : b.methods) {
      auto call = m.call;
      info_.methods.push_back({m.name, [call](void* p) { call(static_cast<B*>(static_cast<T*>(p))); }});
    }
    return *this;
  }

  /// A field: a data member read and written directly.
  template <class V>
  TypeBuilder& field(std::string name, V T::*ptr, Marks marks = {}) {
    Member m;
    m.name = std::move(name);
    m.kind = MemberKind::Field;
    m.marks = marks;
    m.valueType = typeid(V);
    m.get = [ptr](const void* p) -> std::any {
      if constexpr (std::is_copy_constructible_v<V>)
        return static_cast<const T*>(p)->*ptr;
      else
        throw std::logic_error("member cannot be copied");
    };
    m.set = [ptr](void* p, const std::any& v) {
      if constexpr (std::is_copy_assignable_v<V>)
        static_cast<T*>(p)->*ptr = std::any_cast<const V&>(v);
      else
        throw std::logic_error("member cannot be assigned");
    };
    if constexpr (HasCodec<V>) {
      m.write = [ptr](const void* p, Json& out, WriteContext& c) {
        Codec<V>::write(static_cast<const T*>(p)->*ptr, out, c);
      };
      m.read = [ptr](void* p, const Json& j, ReadContext& c) { Codec<V>::read(static_cast<T*>(p)->*ptr, j, c); };
    } else {
      m.marks.serialized = false;
    }
    info_.members.push_back(std::move(m));
    return *this;
  }

  /// A static field.
  template <class V>
  TypeBuilder& staticField(std::string name, V* ptr, Marks marks = {}) {
    Member m;
    m.name = std::move(name);
    m.kind = MemberKind::Field;
    m.marks = marks;
    m.marks.isStatic = true;
    m.marks.serialized = false;
    m.valueType = typeid(V);
    m.get = [ptr](const void*) -> std::any { return *ptr; };
    m.set = [ptr](void*, const std::any& v) { *ptr = std::any_cast<const V&>(v); };
    info_.members.push_back(std::move(m));
    return *this;
  }

  /// A property: a getter and, optionally, a setter (member functions or callables on T).
  template <class Get, class Set = std::nullptr_t>
  TypeBuilder& property(std::string name, Get getter, Set setter = nullptr, Marks marks = {}) {
    using V = std::remove_cvref_t<std::invoke_result_t<Get, const T&>>;
    Member m;
    m.name = std::move(name);
    m.kind = MemberKind::Property;
    m.marks = marks;
    m.marks.serialized = false;
    m.valueType = typeid(V);
    m.get = [getter](const void* p) -> std::any { return std::invoke(getter, *static_cast<const T*>(p)); };
    if constexpr (std::is_same_v<Set, std::nullptr_t>) {
      m.writable = false;
    } else {
      m.set = [setter](void* p, const std::any& v) {
        std::invoke(setter, *static_cast<T*>(p), std::any_cast<const V&>(v));
      };
    }
    info_.members.push_back(std::move(m));
    return *this;
  }

  /// A parameterless method callable by name.
  TypeBuilder& method(std::string name, void (T::*fn)()) {
    info_.methods.push_back({std::move(name), [fn](void* p) { (static_cast<T*>(p)->*fn)(); }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

namespace detail {
template <class T>
std::unique_ptr<TypeInfo> build(std::string_view fullName) {
  auto info = std::make_unique<TypeInfo>();
  info->cppType = typeid(T);
  info->fullName = std::string(fullName);
  info->shortName = shortNameOf(fullName);
  if constexpr (std::is_base_of_v<Object, T>) {
    info->fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info->factory = [] { return std::unique_ptr<Object>(new T()); };
    }
  }
  if constexpr (Described<T>) {
    TypeBuilder<T> b(*info);
    T::describe(b);
  }
  return info;
}
}  // namespace detail

/// Registers T under `fullName` ("Ovaro.Audio", "Ovaro.Audio+Data"). Each module does this for its
/// types in its registerTypes(); a described base must be registered before the types deriving
/// from it. Registering the same type under the same name again does nothing.
template <class T>
const TypeInfo& registerType(std::string_view fullName) {
  if (const TypeInfo* t = detail::lookupCpp(typeid(T))) {
    if (t->fullName != fullName)
      throw std::logic_error("type " + detail::cppName(typeid(T)) + " is registered as " + t->fullName + ", not " +
                             std::string(fullName));
    return *t;
  }
  return *detail::addType(detail::build<T>(fullName));
}

}  // namespace engine::meta
