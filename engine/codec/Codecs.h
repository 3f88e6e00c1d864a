#pragma once
// JSON codecs of the value types that members may have. Add a Codec specialisation beside a new
// value type to make it readable and writable in data files:
//   static void write(const V&, Json& out, WriteContext&);
//   static void read(V&, const Json&, ReadContext&);
// Every touch of the JSON value itself goes through the helpers below (engine/codec/Codecs.cpp),
// so describing a type's members does not compile the JSON library into the describing file.
// The codecs of object references and assets are beside their types (engine/core/Object.h, Asset.h).
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/meta/EnumNames.h"
#include "engine/meta/Meta.h"

namespace engine::meta {

template <class V, class Enable = void>
struct Codec;

template <class V>
concept HasCodec = requires(const V& cv, V& v, Json& out, const Json& j, ReadContext& r, WriteContext& w) {
  Codec<V>::write(cv, out, w);
  Codec<V>::read(v, j, r);
};

namespace detail {
[[noreturn]] void wrongType(ReadContext& ctx, const char* expected, const Json& got);
[[nodiscard]] bool isNull(const Json& j);
void writeNull(Json& out);
void writeBool(bool v, Json& out);
[[nodiscard]] bool readBool(const Json& j, ReadContext& ctx);
void writeInt(int64_t v, Json& out);
void writeUInt(uint64_t v, Json& out);
/// An integer from `min` to `max`; fails otherwise.
[[nodiscard]] int64_t readInt(const Json& j, ReadContext& ctx, int64_t min, int64_t max);
[[nodiscard]] uint64_t readUInt(const Json& j, ReadContext& ctx, uint64_t max);
/// The shortest decimal text that reads back to the same 32-bit float, as a JSON number; null
/// for NaN and infinities (JSON has neither).
void writeFloat(float v, Json& out);
void writeDouble(double v, Json& out);
/// A number; null reads as NaN.
[[nodiscard]] double readDouble(const Json& j, ReadContext& ctx);
void writeString(const std::string& v, Json& out);
void readString(std::string& v, const Json& j, ReadContext& ctx);
/// Arrays of exactly `n` numbers (vectors, colours, rectangles).
void writeFloats(const float* f, size_t n, Json& out);
void readFloats(float* f, size_t n, const Json& j, ReadContext& ctx);
/// Makes `out` an empty array; appends a null element and returns it.
void beginArray(Json& out);
Json& append(Json& array);
/// The size of an array; fails naming "an array" otherwise.
[[nodiscard]] size_t arraySize(const Json& j, ReadContext& ctx);
[[nodiscard]] const Json& element(const Json& array, size_t i);
/// The members of a plain record; fails unless `j` is an object.
void writeRecord(const TypeInfo& type, const void* obj, Json& out, WriteContext& ctx);
void readRecord(const TypeInfo& type, void* obj, const Json& j, ReadContext& ctx);
void writeReference(const Object* o, Json& out, WriteContext& ctx);
/// The index of the name `j` holds; -1 when `j` is not a string; fails on an unknown name.
[[nodiscard]] int64_t enumIndexOfName(const Json& j, ReadContext& ctx, const char* const* names, size_t n, bool open);
/// A number from 0 to n-1 for a closed named enum; fails otherwise.
[[nodiscard]] int64_t enumIndex(const Json& j, ReadContext& ctx, size_t n);
void writeEnum(int64_t v, const char* const* names, size_t n, Json& out);
}  // namespace detail

template <>
struct Codec<bool> {
  static void write(bool v, Json& out, WriteContext&) { detail::writeBool(v, out); }
  static void read(bool& v, const Json& j, ReadContext& ctx) { v = detail::readBool(j, ctx); }
};

// clang-format 14 would join a parenthesised constraint to the struct line.
// clang-format off
template <class V>
  requires(std::is_integral_v<V> && !std::is_same_v<V, bool>)
struct Codec<V> {
  // clang-format on
  static void write(V v, Json& out, WriteContext&) {
    if constexpr (std::is_signed_v<V>)
      detail::writeInt(v, out);
    else
      detail::writeUInt(v, out);
  }
  static void read(V& v, const Json& j, ReadContext& ctx) {
    if constexpr (std::is_signed_v<V>)
      v = static_cast<V>(detail::readInt(j, ctx, std::numeric_limits<V>::min(), std::numeric_limits<V>::max()));
    else
      v = static_cast<V>(detail::readUInt(j, ctx, std::numeric_limits<V>::max()));
  }
};

template <class V>
requires std::is_floating_point_v<V>
struct Codec<V> {
  static void write(V v, Json& out, WriteContext&) {
    if constexpr (std::is_same_v<V, float>)
      detail::writeFloat(v, out);
    else
      detail::writeDouble(static_cast<double>(v), out);
  }
  static void read(V& v, const Json& j, ReadContext& ctx) { v = static_cast<V>(detail::readDouble(j, ctx)); }
};

// Enums: by number, or by name when ENGINE_ENUM_NAMES gives their names (numbers are read too).
// A closed enum takes only its own numbers; an open one (authored lists that may hold a value
// outside the enum, which the code then skips or maps to a fallback) takes any number.
template <class V>
requires std::is_enum_v<V>
struct Codec<V> {
  using U = std::underlying_type_t<V>;
  static void write(V v, Json& out, WriteContext&) {
    if constexpr (NamedEnum<V>) {
      constexpr auto& names = EnumNames<V>::kNames;
      detail::writeEnum(static_cast<int64_t>(v), names.data(), names.size(), out);
    } else {
      detail::writeInt(static_cast<int64_t>(static_cast<U>(v)), out);
    }
  }
  static void read(V& v, const Json& j, ReadContext& ctx) {
    if constexpr (NamedEnum<V>) {
      constexpr auto& names = EnumNames<V>::kNames;
      constexpr bool open = EnumNames<V>::kOpen;
      const int64_t named = detail::enumIndexOfName(j, ctx, names.data(), names.size(), open);
      if (named >= 0) {
        v = static_cast<V>(named);
        return;
      }
      if constexpr (!open) {
        v = static_cast<V>(detail::enumIndex(j, ctx, names.size()));
        return;
      }
    }
    U u{};
    Codec<U>::read(u, j, ctx);
    v = static_cast<V>(u);
  }
};

template <>
struct Codec<std::string> {
  static void write(const std::string& v, Json& out, WriteContext&) { detail::writeString(v, out); }
  static void read(std::string& v, const Json& j, ReadContext& ctx) { detail::readString(v, j, ctx); }
};

#define ENGINE_FLOAT_TUPLE_CODEC(Type, N, ...)                   \
  template <>                                                    \
  struct Codec<Type> {                                           \
    static void write(const Type& v, Json& out, WriteContext&) { \
      const float f[N] = {__VA_ARGS__};                          \
      detail::writeFloats(f, N, out);                            \
    }                                                            \
    static void read(Type& v, const Json& j, ReadContext& ctx) { \
      float f[N];                                                \
      detail::readFloats(f, N, j, ctx);                          \
      std::memcpy(static_cast<void*>(&v), f, sizeof f);          \
    }                                                            \
  };

ENGINE_FLOAT_TUPLE_CODEC(Vector2, 2, v.x, v.y)
ENGINE_FLOAT_TUPLE_CODEC(Vector3, 3, v.x, v.y, v.z)
ENGINE_FLOAT_TUPLE_CODEC(Vector4, 4, v.x, v.y, v.z, v.w)
ENGINE_FLOAT_TUPLE_CODEC(Quaternion, 4, v.x, v.y, v.z, v.w)
ENGINE_FLOAT_TUPLE_CODEC(Color, 4, v.r, v.g, v.b, v.a)
ENGINE_FLOAT_TUPLE_CODEC(Rect, 4, v.x, v.y, v.w, v.h)
#undef ENGINE_FLOAT_TUPLE_CODEC

template <class V>
requires HasCodec<V>
struct Codec<std::vector<V>> {
  static void write(const std::vector<V>& v, Json& out, WriteContext& ctx) {
    detail::beginArray(out);
    for (const auto& x : v) Codec<V>::write(x, detail::append(out), ctx);
  }
  static void read(std::vector<V>& v, const Json& j, ReadContext& ctx) {
    if (detail::isNull(j)) {
      v.clear();
      return;
    }
    const size_t n = detail::arraySize(j, ctx);
    std::vector<V> out;
    out.reserve(n);
    std::string field = ctx.field;
    for (size_t i = 0; i < n; ++i) {
      ctx.field = field + "[" + std::to_string(i) + "]";
      V x{};
      Codec<V>::read(x, detail::element(j, i), ctx);
      out.push_back(std::move(x));
    }
    ctx.field = field;
    v = std::move(out);
  }
};

// An optional value: null for none, the value's own form otherwise.
template <class V>
requires HasCodec<V>
struct Codec<std::optional<V>> {
  static void write(const std::optional<V>& v, Json& out, WriteContext& ctx) {
    if (v)
      Codec<V>::write(*v, out, ctx);
    else
      detail::writeNull(out);
  }
  static void read(std::optional<V>& v, const Json& j, ReadContext& ctx) {
    if (detail::isNull(j)) {
      v.reset();
      return;
    }
    V x{};
    Codec<V>::read(x, j, ctx);
    v = std::move(x);
  }
};

// Plain records (not engine objects) with a describe(): a JSON object of their members.
// clang-format 14 would join a parenthesised constraint to the struct line.
// clang-format off
template <class V>
  requires(Described<V> && !std::is_base_of_v<Object, V>)
struct Codec<V> {
  // clang-format on
  static void write(const V& v, Json& out, WriteContext& ctx) { detail::writeRecord(typeOf<V>(), &v, out, ctx); }
  static void read(V& v, const Json& j, ReadContext& ctx) { detail::readRecord(typeOf<V>(), &v, j, ctx); }
};

}  // namespace engine::meta
