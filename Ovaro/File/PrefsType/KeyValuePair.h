#pragma once
// The generic preference store: two parallel lists, so that the record's JSON writer can save it
// as {"Keys": [...], "Values": [...]}. Keys are unique and compare exactly; lookups are linear
// scans, since a store holds a handful of settings.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/codec/Describe.h"
#include "engine/core/Asset.h"
#include "engine/math/Vector.h"
#include "engine/meta/DataError.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"

namespace Ovaro {

/// A read through the indexer of a key that the store does not hold.
class KeyNotFoundError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

namespace PrefsType {

namespace detail {
/// Logs "[PlayerPrefs]Created key [{0}]" when the save settings have the Info bit.
void keyCreated(const std::string& key);
[[noreturn]] void keyNotFound(const std::string& key);
[[noreturn]] void lengthsDiffer(const char* field);
void assetMissing(const std::string& why);

inline void requireObject(const engine::Json& j, engine::meta::ReadContext& c) {
  if (!j.is_object()) c.fail(std::string("expected an object, found ") + j.type_name());
}
// A member missing from the text keeps its value.
template <class M>
void readMember(const engine::Json& j, const char* name, M& out, engine::meta::ReadContext& c) {
  if (auto it = j.find(name); it != j.end()) engine::meta::Codec<M>::read(out, *it, c);
}
template <class M>
void writeMember(engine::Json& j, const char* name, const M& v, engine::meta::WriteContext& c) {
  engine::meta::Codec<M>::write(v, j[name], c);
}
}  // namespace detail

/// How one value of a store is read and written: through the value type's own codec, except the
/// geometry types, which a store writes as objects of named members ({"x": 1, "y": 2}).
template <class T>
struct ValueCodec {
  static engine::Json write(const T& v, engine::meta::WriteContext& c) {
    engine::Json j;
    engine::meta::Codec<T>::write(v, j, c);
    return j;
  }
  static void read(T& v, const engine::Json& j, engine::meta::ReadContext& c) { engine::meta::Codec<T>::read(v, j, c); }
};

/// Asset references: an asset that no longer loads (renamed or removed by an update) reads as no
/// asset, with a warning, instead of making the whole file unreadable.
template <class A>
requires std::is_base_of_v<engine::Asset, A>
struct ValueCodec<std::shared_ptr<A>> {
  static engine::Json write(const std::shared_ptr<A>& v, engine::meta::WriteContext& c) {
    engine::Json j;
    engine::meta::Codec<std::shared_ptr<A>>::write(v, j, c);
    return j;
  }
  static void read(std::shared_ptr<A>& v, const engine::Json& j, engine::meta::ReadContext& c) {
    const bool reference =
        j.is_null() || j.is_string() || (j.is_object() && j.contains("asset") && j["asset"].is_string());
    if (!reference) c.fail(std::string("expected an asset reference, found ") + j.type_name());
    try {
      engine::meta::Codec<std::shared_ptr<A>>::read(v, j, c);
    } catch (const engine::DataError& e) {
      detail::assetMissing(e.message);
      v.reset();
    }
  }
};

#define OVARO_NAMED_MEMBERS_CODEC(Type, ...)                                             \
  template <>                                                                            \
  struct ValueCodec<Type> {                                                              \
    static engine::Json write(const Type& v, engine::meta::WriteContext& c) {            \
      engine::Json j = engine::Json::object();                                           \
      auto put = [&](const char* n, const auto& m) { detail::writeMember(j, n, m, c); }; \
      __VA_ARGS__;                                                                       \
      return j;                                                                          \
    }                                                                                    \
    static void read(Type& v, const engine::Json& j, engine::meta::ReadContext& c) {     \
      detail::requireObject(j, c);                                                       \
      auto put = [&](const char* n, auto& m) { detail::readMember(j, n, m, c); };        \
      __VA_ARGS__;                                                                       \
    }                                                                                    \
  };

OVARO_NAMED_MEMBERS_CODEC(engine::Vector2, put("x", v.x), put("y", v.y))
OVARO_NAMED_MEMBERS_CODEC(engine::Vector3, put("x", v.x), put("y", v.y), put("z", v.z))
OVARO_NAMED_MEMBERS_CODEC(engine::Quaternion, put("x", v.x), put("y", v.y), put("z", v.z), put("w", v.w))
OVARO_NAMED_MEMBERS_CODEC(engine::Color, put("r", v.r), put("g", v.g), put("b", v.b), put("a", v.a))
OVARO_NAMED_MEMBERS_CODEC(engine::Color32, put("r", v.r), put("g", v.g), put("b", v.b), put("a", v.a))
#undef OVARO_NAMED_MEMBERS_CODEC

/// The list of a store's values; a vector that reads and writes each value through ValueCodec.
template <class T>
class ValueList : public std::vector<T> {
 public:
  using std::vector<T>::vector;
};

template <class T>
class KeyValuePair {
 public:
  std::vector<std::string> Keys;
  ValueList<T> Values;  // Values[i] belongs to Keys[i]

  void Clear() {
    Keys.clear();
    Values.clear();
  }

  /// Removes the entry of `key`, searching from the last one; no entry does nothing.
  void Delete(const std::string& key) {
    for (size_t i = Keys.size(); i-- > 0;)
      if (Keys[i] == key) {
        Keys.erase(Keys.begin() + static_cast<std::ptrdiff_t>(i));
        Values.erase(Values.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  [[nodiscard]] bool HasKey(const std::string& key) const { return find(key) != npos; }

  /// Adds `key` with `defaultValue` when it is absent (and logs that with the Info bit); a present
  /// key keeps its value.
  void InitKey(const std::string& key, T defaultValue) {
    if (HasKey(key)) return;
    Keys.push_back(key);
    Values.push_back(std::move(defaultValue));
    detail::keyCreated(key);
  }

  /// The value of `key` (a copy: the bool store packs its values); throws KeyNotFoundError when
  /// it is absent.
  [[nodiscard]] T get(const std::string& key) const {
    size_t i = find(key);
    if (i == npos) detail::keyNotFound(key);
    return Values[i];
  }
  /// Sets the value of `key`; an absent key is not added and nothing happens.
  void set(const std::string& key, const T& value) {
    for (size_t i = 0; i < Keys.size(); ++i)
      if (Keys[i] == key) Values[i] = value;
  }

  /// store[key] reads like get and assigns like set.
  class Entry {
   public:
    operator T() const { return store_.get(key_); }  // NOLINT(google-explicit-constructor)
    Entry& operator=(const T& value) {
      store_.set(key_, value);
      return *this;
    }

   private:
    friend class KeyValuePair;
    Entry(KeyValuePair& store, std::string key) : store_(store), key_(std::move(key)) {}
    KeyValuePair& store_;
    std::string key_;
  };
  Entry operator[](const std::string& key) { return Entry(*this, key); }
  T operator[](const std::string& key) const { return get(key); }

  /// Throws engine::DataError naming `field` when Keys and Values differ in length: a text that
  /// breaks that is not a store.
  void validate(const char* field) const {
    if (Keys.size() != Values.size()) detail::lengthsDiffer(field);
  }

  /// Serves every store class: Self is the class being described.
  template <class Self>
  static void describe(engine::meta::TypeBuilder<Self>& t) {
    t.template field<std::vector<std::string>>("Keys", &Self::Keys)
        .template field<ValueList<T>>("Values", &Self::Values);
  }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  [[nodiscard]] size_t find(const std::string& key) const {
    for (size_t i = 0; i < Keys.size(); ++i)
      if (Keys[i] == key) return i;
    return npos;
  }
};

}  // namespace PrefsType
}  // namespace Ovaro

namespace engine::meta {
template <class T>
struct Codec<Ovaro::PrefsType::ValueList<T>> {
  using Values = Ovaro::PrefsType::ValueCodec<T>;
  static void write(const Ovaro::PrefsType::ValueList<T>& v, Json& out, WriteContext& ctx) {
    out = Json::array();
    for (const T& x : v) out.push_back(Values::write(x, ctx));
  }
  static void read(Ovaro::PrefsType::ValueList<T>& v, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) ctx.fail(std::string("expected an array, found ") + j.type_name());
    Ovaro::PrefsType::ValueList<T> out;
    out.reserve(j.size());
    const std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.field = field + "[" + std::to_string(i) + "]";
      T x{};
      Values::read(x, j[i], ctx);
      out.push_back(std::move(x));
    }
    ctx.field = field;
    v = std::move(out);
  }
};
}  // namespace engine::meta
