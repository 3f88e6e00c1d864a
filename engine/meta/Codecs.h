#pragma once
// JSON codecs of the value types that members may have. Add a Codec specialisation beside a new
// value type to make it readable and writable in data files.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Vector.h"
#include "engine/meta/Meta.h"

namespace engine::meta {

namespace detail {
[[noreturn]] void wrongType(ReadContext& ctx, const char* expected, const Json& got);
/// The shortest decimal text that reads back to the same 32-bit float, as a JSON number.
Json shortestFloat(float f);
}  // namespace detail

template <>
struct Codec<bool> {
  static Json write(bool v, WriteContext&) { return v; }
  static void read(bool& v, const Json& j, ReadContext& ctx) {
    if (!j.is_boolean()) detail::wrongType(ctx, "a boolean", j);
    v = j.get<bool>();
  }
};

// clang-format 14 would join a parenthesised constraint to the struct line.
// clang-format off
template <class V>
  requires(std::is_integral_v<V> && !std::is_same_v<V, bool>)
struct Codec<V> {
  // clang-format on
  static Json write(V v, WriteContext&) { return v; }
  static void read(V& v, const Json& j, ReadContext& ctx) {
    if (j.is_number_integer()) {
      if constexpr (std::is_signed_v<V>) {
        auto x = j.get<int64_t>();
        if (x < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
            x > static_cast<int64_t>(std::numeric_limits<V>::max()))
          ctx.fail("integer out of range");
        v = static_cast<V>(x);
      } else {
        if (!j.is_number_unsigned() && j.get<int64_t>() < 0) ctx.fail("expected a non-negative integer");
        auto x = j.get<uint64_t>();
        if (x > static_cast<uint64_t>(std::numeric_limits<V>::max())) ctx.fail("integer out of range");
        v = static_cast<V>(x);
      }
      return;
    }
    detail::wrongType(ctx, "an integer", j);
  }
};

template <class V>
requires std::is_floating_point_v<V>
struct Codec<V> {
  static Json write(V v, WriteContext&) {
    if (!std::isfinite(v)) return Json(nullptr);  // JSON has no NaN or infinity
    if constexpr (std::is_same_v<V, float>)
      return detail::shortestFloat(v);
    else
      return v;
  }
  static void read(V& v, const Json& j, ReadContext& ctx) {
    if (j.is_number())
      v = static_cast<V>(j.get<double>());
    else if (j.is_null())
      v = std::numeric_limits<V>::quiet_NaN();
    else
      detail::wrongType(ctx, "a number", j);
  }
};

template <class V>
requires std::is_enum_v<V>
struct Codec<V> {
  using U = std::underlying_type_t<V>;
  static Json write(V v, WriteContext&) { return static_cast<int64_t>(static_cast<U>(v)); }
  static void read(V& v, const Json& j, ReadContext& ctx) {
    U u{};
    Codec<U>::read(u, j, ctx);
    v = static_cast<V>(u);
  }
};

template <>
struct Codec<std::string> {
  static Json write(const std::string& v, WriteContext&) { return v; }
  static void read(std::string& v, const Json& j, ReadContext& ctx) {
    if (j.is_null())
      v.clear();
    else if (j.is_string())
      v = j.get<std::string>();
    else
      detail::wrongType(ctx, "a string", j);
  }
};

namespace detail {
template <size_t N>
void readFloats(float (&out)[N], const Json& j, ReadContext& ctx) {
  if (!j.is_array() || j.size() != N) ctx.fail("expected an array of " + std::to_string(N) + " numbers");
  for (size_t i = 0; i < N; ++i) {
    if (!j[i].is_number()) ctx.fail("expected an array of " + std::to_string(N) + " numbers");
    out[i] = j[i].get<float>();
  }
}
}  // namespace detail

#define ENGINE_FLOAT_TUPLE_CODEC(Type, N, ...)                   \
  template <>                                                    \
  struct Codec<Type> {                                           \
    static Json write(const Type& v, WriteContext&) {            \
      const float f[N] = {__VA_ARGS__};                          \
      Json a = Json::array();                                    \
      for (float x : f) a.push_back(detail::shortestFloat(x));   \
      return a;                                                  \
    }                                                            \
    static void read(Type& v, const Json& j, ReadContext& ctx) { \
      float f[N];                                                \
      detail::readFloats(f, j, ctx);                             \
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
  static Json write(const std::vector<V>& v, WriteContext& ctx) {
    Json a = Json::array();
    for (const auto& x : v) a.push_back(Codec<V>::write(x, ctx));
    return a;
  }
  static void read(std::vector<V>& v, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
      v.clear();
      return;
    }
    if (!j.is_array()) detail::wrongType(ctx, "an array", j);
    std::vector<V> out;
    out.reserve(j.size());
    std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.field = field + "[" + std::to_string(i) + "]";
      V x{};
      Codec<V>::read(x, j[i], ctx);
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
  static Json write(const std::optional<V>& v, WriteContext& ctx) {
    return v ? Json(Codec<V>::write(*v, ctx)) : Json(nullptr);
  }
  static void read(std::optional<V>& v, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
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
  static Json write(const V& v, WriteContext& ctx) { return writeMembers(typeOf<V>(), &v, ctx); }
  static void read(V& v, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) detail::wrongType(ctx, "an object", j);
    std::string field = ctx.field;
    readMembers(typeOf<V>(), &v, j, ctx);
    ctx.field = field;
  }
};

// References to engine objects of the same file: {"ref": "id"} or null.
template <class T>
struct Codec<Ref<T>> {
  static Json write(const Ref<T>& v, WriteContext& ctx) { return ctx.reference(v.get()); }
  static void read(Ref<T>& v, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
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

// Assets by path under assets/: {"asset": "sprites/note.png", ...options} or a plain path string.
template <class T>
requires std::is_base_of_v<Asset, T>
struct Codec<std::shared_ptr<T>> {
  static Json write(const std::shared_ptr<T>& v, WriteContext&) { return v ? v->request : Json(nullptr); }
  static void read(std::shared_ptr<T>& v, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    Json request = j.is_string() ? Json{{"asset", j}} : j;
    if (!request.is_object() || !request.contains("asset") || !request["asset"].is_string())
      ctx.fail("expected an asset reference {\"asset\": \"path\"}");
    try {
      v = Assets::loadSpec<T>(request);
    } catch (const std::exception& e) {
      // The asset's own error names the asset; the file and field that name it are what a reader
      // needs to find the reference.
      ctx.fail(e.what());
    }
  }
};

}  // namespace engine::meta
