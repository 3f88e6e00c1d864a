#pragma once
// Member lists of types. A type is described once, by a static `describe(TypeBuilder<T>&)`;
// that one description serves the JSON reader and writer (scenes, templates, configuration assets,
// save records), the copier's enumeration of public members by name, and methods called by name
// (button bindings in scene data, delayed calls). Headers declare `describe` only; the file that
// defines it includes "engine/codec/Describe.h" (the builder and the codecs). Neither header
// includes the JSON library: only the files that build or read JSON values compile it.
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/meta/DataError.h"
#include "engine/meta/JsonFwd.h"

namespace engine {
class Object;
}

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
  /// Added after files were first written: a file of an older version may lack it.
  bool addedLater = false;
};
inline constexpr Marks kPrivate{.isPublic = false, .serialized = true};
inline constexpr Marks kNotSaved{.isPublic = true, .serialized = false};
inline constexpr Marks kRuntime{.isPublic = false, .serialized = false};
inline constexpr Marks kObsolete{.isPublic = true, .serialized = true, .obsolete = true};
inline constexpr Marks kAddedLater{.isPublic = true, .serialized = true, .addedLater = true};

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
  std::function<void(const void* obj, Json& out, WriteContext& ctx)> write;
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

// ---- Contexts -------------------------------------------------------------------------------

/// Reading data: knows the file, the object and the field being read, so errors can name them,
/// and resolves references to objects of the same file.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  std::string file;
  std::string object;
  std::string field;
  /// Scene data and save records reject unknown fields.
  bool rejectUnknown = true;
  /// Save records: a member the type always writes must be there (those marked addedLater may not).
  bool requireAll = false;
  /// The object that a {"ref": id} names; nullptr with an error when unknown.
  virtual Object* resolve(const Json& ref);
  [[noreturn]] void fail(const std::string& message) const { throw DataError(file, object, field, message); }
};

class WriteContext {
 public:
  virtual ~WriteContext() = default;
  /// The JSON that stands for a reference to `o` (null for no object); by default the object's live
  /// handle (defined with the objects, in engine/core/Object.cpp).
  virtual Json reference(const Object* o);
};

/// Reads every serialised member of `obj` (of type `type`) from the JSON object `j`.
/// Missing members keep their values (or fail when ctx.requireAll); unknown members fail when
/// ctx.rejectUnknown.
void readMembers(const TypeInfo& type, void* obj, const Json& j, ReadContext& ctx);
/// Writes every serialised member of `obj`, in declaration order.
Json writeMembers(const TypeInfo& type, const void* obj, WriteContext& ctx);
void writeMembers(const TypeInfo& type, const void* obj, Json& out, WriteContext& ctx);

namespace detail {
std::string shortNameOf(std::string_view fullName);
/// The readable C++ name of a type, for error messages.
std::string cppName(std::type_index cpp);
/// Adds a fully built type; throws std::logic_error when its full name is taken by another type.
TypeInfo* addType(std::unique_ptr<TypeInfo> info);
[[noreturn]] void notRegistered(std::type_index cpp);
}  // namespace detail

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
