#pragma once
// Every engine object (scene objects, components, configuration assets) lives in one process-wide
// table and is reached through handles. A handle is an index and a generation: the liveness test
// is one comparison, and a slot that is reused never answers for its former object.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/codec/Codecs.h"

namespace engine {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never issued: the all-zero id is "no object"
  constexpr bool operator==(const ObjectId&) const = default;
  [[nodiscard]] constexpr bool isNull() const { return generation == 0; }
};

// Raised when code uses an object that the engine has already destroyed.
class DeadObjectError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] ObjectId id() const { return id_; }
  /// The object's name; components answer with their scene object's name.
  [[nodiscard]] virtual const std::string& name() const;
  // By value: the overrides keep the name by moving it.
  virtual void setName(std::string name) { (void)name; }  // NOLINT(performance-unnecessary-value-param)
  /// A part of this object that `match` accepts (a scene object answers with its components).
  virtual Object* findPart(bool (*match)(const Object*)) {
    (void)match;
    return nullptr;
  }

 private:
  ObjectId id_;  // the only state here: hot component flags stay in the object's first cache line
};

namespace detail {
struct HandleSlot {
  Object* object = nullptr;
  uint32_t generation = 0;
};
struct HandleTable {
  std::vector<HandleSlot> slots{HandleSlot{}};  // slot 0 stays empty, so index 0 is never live
  std::vector<uint32_t> free;
};
/// Made by the first object and never destroyed: objects may die after static destruction has
/// begun.
// no reset: a slot's generation never repeats, so an old handle never names a new object
inline HandleTable* handleTable = nullptr;
/// The table's slots and their count, kept beside it as plain (constant-initialised) values, so the
/// liveness test below inlines to two independent loads and the slot's.
inline const HandleSlot* handleSlots = nullptr;
// no reset: grows with the table above
inline size_t handleCount = 0;

/// The live object behind `id`, or nullptr once it is destroyed. Main thread only.
inline Object* lookup(ObjectId id) {
  if (id.index >= handleCount) return nullptr;
  const HandleSlot& s = handleSlots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}
}  // namespace detail

/// Weak handle to an engine object. `alive()` is the liveness test; dereferencing a dead or
/// empty handle raises DeadObjectError naming the type, instead of touching freed memory.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}                                                    // NOLINT(google-explicit-constructor)
  Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}  // NOLINT
  Ref(T& p) : id_(static_cast<const Object&>(p).id()) {}                    // NOLINT
  // clang-format 14 would join the constraint to the constructor.
  // clang-format off
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : id_(o.id()) {}  // NOLINT
  // clang-format on

  /// The liveness test: false for no object and for a destroyed one.
  [[nodiscard]] bool alive() const { return detail::lookup(id_) != nullptr; }
  explicit operator bool() const { return alive(); }
  /// A plain test for no object, true even when the object has since been destroyed.
  [[nodiscard]] bool isNull() const { return id_.isNull(); }
  [[nodiscard]] ObjectId id() const { return id_; }

  /// The object, or nullptr when it is gone.
  [[nodiscard]] T* get() const { return static_cast<T*>(detail::lookup(id_)); }
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* p = get();
    if (!p) throw DeadObjectError(id_.isNull() ? "use of an empty object handle" : "use of a destroyed object");
    return *p;
  }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(std::nullptr_t) const { return !alive(); }
  void reset() { id_ = {}; }

 private:
  ObjectId id_;
};

/// Handle conversion to a derived type; empty when the object is not a U.
template <class U, class T>
Ref<U> refCast(const Ref<T>& r) {
  return Ref<U>(dynamic_cast<U*>(r.get()));
}

namespace meta {
/// Type of the run-time (most derived) class of an engine object; nullptr when not registered.
const TypeInfo* typeOfObject(const Object& o);

// References to engine objects of the same file: {"ref": "id"} or null.
template <class T>
struct Codec<Ref<T>> {
  static void write(const Ref<T>& v, Json& out, WriteContext& ctx) { detail::writeReference(v.get(), out, ctx); }
  static void read(Ref<T>& v, const Json& j, ReadContext& ctx) {
    if (detail::isNull(j)) {
      v.reset();
      return;
    }
    Object* o = ctx.resolve(j);
    T* t = dynamic_cast<T*>(o);
    if (!t && o)
      t = dynamic_cast<T*>(o->findPart([](const Object* c) { return dynamic_cast<const T*>(c) != nullptr; }));
    if (!t) ctx.fail("the referenced object has no " + std::string(typeid(T).name()));
    v = Ref<T>(t);
  }
};

}  // namespace meta

}  // namespace engine
