#pragma once
// Enums written by name in data files ("alignment": "MiddleCenter"); their numbers are read too.
// A closed enum takes only its own numbers; an open one (authored lists that may hold a value
// outside the enum, which the code then skips or maps to a fallback) takes any number.
#include <array>
#include <string>

#include "engine/meta/Meta.h"

namespace engine::meta {

template <class E, size_t N, bool Open = false>
struct NamedEnumCodec {
  static Json write(E v, const std::array<const char*, N>& names) {
    auto i = static_cast<int64_t>(v);
    return i >= 0 && i < static_cast<int64_t>(N) ? Json(names[static_cast<size_t>(i)]) : Json(i);
  }
  static void read(E& v, const Json& j, ReadContext& ctx, const std::array<const char*, N>& names) {
    if (j.is_string()) {
      for (size_t i = 0; i < N; ++i)
        if (j.get<std::string>() == names[i]) {
          v = static_cast<E>(i);
          return;
        }
      std::string list;
      for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
      ctx.fail("unknown value '" + j.get<std::string>() + "' (expected " + (Open ? "a number or " : "") + "one of " +
               list + ")");
    }
    if constexpr (Open) {
      std::underlying_type_t<E> n{};
      Codec<std::underlying_type_t<E>>::read(n, j, ctx);
      v = static_cast<E>(n);
    } else {
      if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() < static_cast<int64_t>(N)) {
        v = static_cast<E>(j.get<int64_t>());
        return;
      }
      ctx.fail("expected a name or a number from 0 to " + std::to_string(N - 1));
    }
  }
};

}  // namespace engine::meta

/// Declares the names of an enum's values 0, 1, 2, ... for data files. Use at global scope.
#define ENGINE_ENUM_NAMES(E, ...) ENGINE_ENUM_CODEC(E, false, __VA_ARGS__)
/// The same for an enum whose data may hold any number of its underlying type.
#define ENGINE_OPEN_ENUM_NAMES(E, ...) ENGINE_ENUM_CODEC(E, true, __VA_ARGS__)
#define ENGINE_ENUM_CODEC(E, open, ...)                                                         \
  template <>                                                                                   \
  struct engine::meta::Codec<E> {                                                               \
    static constexpr std::array kNames{__VA_ARGS__};                                            \
    using Names = NamedEnumCodec<E, kNames.size(), open>;                                       \
    static Json write(E v, WriteContext&) { return Names::write(v, kNames); }                   \
    static void read(E& v, const Json& j, ReadContext& ctx) { Names::read(v, j, ctx, kNames); } \
  }
