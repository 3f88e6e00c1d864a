#pragma once
// Member lists of types. A type is described once, by a static `describe(TypeBuilder<T>&)`;
// that one description serves the JSON reader and writer (scenes, templates, configuration assets,
// save records), the copier's enumeration of public members by name, and methods called by name
// (button bindings in scene data, delayed calls).
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/meta/DataError.h"
#include "engine/meta/Json.h"

namespace engine::meta {

class ReadContext;
class WriteContext;

enum class MemberKind { Field, Property };

/// Marks of a member. Fields are public and serialised unless said otherwise; properties are
/// never serialised (they run code).
struct Marks {
  bool isPublic = true;
  bool serialized = true;
  bool obsolete = false;
  bool isStatic = false;
};
inline constexpr Marks kPrivate{.isPublic = false, .serialized = true};
inline constexpr Marks kNotSaved{.isPublic = true, .serialized = false};
inline constexpr Marks kRuntime{.isPublic = false, .serialized = false};
inline constexpr Marks kObsolete{.isPublic = true, .serialized = true, .obsolete = true};

struct Member {
  std::string name;
  MemberKind kind = MemberKind::Field;
  Marks marks;
  bool readable = true;
  bool writable = true;
  std::type_index valueType = typeid(void);
  // `obj` points at an object of the described type (ignored for static members).
  std::function<std::any(const void* obj)> get;
  // Throws std::bad_any_cast when the value's type differs, or whatever a setter throws.
  std::function<void(void* obj, const std::any& value)> set;
  std::function<Json(const void* obj, WriteContext& ctx)> write;
  std::function<void(void* obj, const Json& value, ReadContext& ctx)> read;
};

struct Method {
  std::string name;
  std::function<void(void* obj)> call;
};

class TypeInfo {
 public:
  std::string fullName;   // "Ovaro.Audio", "Ovaro.Audio+Data", "NoteTamble"
  std::string shortName;  // "Audio", "Data", "NoteTamble"
  std::type_index cppType = typeid(void);
  const TypeInfo* base = nullptr;
  std::vector<Member> members;  // base members first, then the type's own, in declaration order
  std::vector<Method> methods;
  // Makes a fresh object; set for engine objects that data files may name (components, assets).
  std::function<std::unique_ptr<Object>()> factory;
  // From an engine object of this type (or derived) to a pointer usable with the members.
  std::function<void*(Object*)> fromObject;

  [[nodiscard]] const Member* findMember(std::string_view name) const;
  [[nodiscard]] const Method* findMethod(std::string_view name) const;
  [[nodiscard]] bool derivesFrom(const TypeInfo& other) const;
};

// ---- Registry ------------------------------------------------------------------------------

/// Type by full name ("Ovaro.Audio"), or nullptr.
const TypeInfo* findType(std::string_view fullName);
/// Type of the run-time (most derived) class of an engine object; nullptr when not registered.
const TypeInfo* typeOfObject(const Object& o);
/// Every registered type, in registration order.
std::vector<const TypeInfo*> allTypes();

namespace detail {
TypeInfo* lookupCpp(std::type_index cpp);
}  // namespace detail

template <class T>
class TypeBuilder;

template <class T>
concept Described = requires(TypeBuilder<T>& b) {
  T::describe(b);
};

template <class T>
const TypeInfo& typeOf();

// ---- Codecs: one value type to and from JSON ------------------------------------------------

template <class V, class Enable = void>
struct Codec;  // static Json write(const V&, WriteContext&); static void read(V&, const Json&, ReadContext&)

template <class V>
concept HasCodec = requires(const V& cv, V& v, const Json& j, ReadContext& r, WriteContext& w) {
  { Codec<V>::write(cv, w) } -> std::convertible_to<Json>;
  Codec<V>::read(v, j, r);
};

// ---- Contexts -------------------------------------------------------------------------------

/// Reading data: knows the file, the object and the field being read, so errors can name them,
/// and resolves references to objects of the same file.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  std::string file;
  std::string object;
  std::string field;
  /// Scene data rejects unknown fields; save records ignore them.
  bool rejectUnknown = true;
  /// The object that a {"ref": id} names; nullptr with an error when unknown.
  virtual Object* resolve(const Json& ref);
  [[noreturn]] void fail(const std::string& message) const { throw DataError(file, object, field, message); }
};

class WriteContext {
 public:
  virtual ~WriteContext() = default;
  /// The JSON that stands for a reference to `o` (null for no object).
  virtual Json reference(const Object* o);
};

/// Reads every serialised member of `obj` (of type `type`) from the JSON object `j`.
/// Missing members keep their values; unknown members fail when ctx.rejectUnknown.
void readMembers(const TypeInfo& type, void* obj, const Json& j, ReadContext& ctx);
/// Writes every serialised member of `obj`, in declaration order.
Json writeMembers(const TypeInfo& type, const void* obj, WriteContext& ctx);

template <class T>
void readRecord(T& value, const Json& j, ReadContext& ctx) {
  readMembers(typeOf<T>(), &value, j, ctx);
}
template <class T>
Json writeRecord(const T& value, WriteContext& ctx) {
  return writeMembers(typeOf<T>(), &value, ctx);
}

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
        if (write) copy.write = [write, up](const void* p, WriteContext& c) { return write(up(p), c); };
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
      m.write = [ptr](const void* p, WriteContext& c) {
        return Json(Codec<V>::write(static_cast<const T*>(p)->*ptr, c));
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
std::string shortNameOf(std::string_view fullName);
/// The readable C++ name of a type, for error messages.
std::string cppName(std::type_index cpp);
/// Adds a fully built type; throws std::logic_error when its full name is taken by another type.
TypeInfo* addType(std::unique_ptr<TypeInfo> info);
[[noreturn]] void notRegistered(std::type_index cpp);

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

/// The TypeInfo of a registered T; throws std::logic_error naming T when it is not registered.
template <class T>
const TypeInfo& typeOf() {
  // A throwing initialiser leaves the static unset, so a later call after registration succeeds.
  static const TypeInfo* const info = [] {
    const TypeInfo* t = detail::lookupCpp(typeid(T));
    if (!t) detail::notRegistered(typeid(T));
    return t;
  }();
  return *info;
}

}  // namespace engine::meta

#include "engine/meta/Codecs.h"
