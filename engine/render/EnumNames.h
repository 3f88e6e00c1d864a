/*
 * Converts enums to and from JSON by position: a value's number is its index in a table of names.
 * ENGINE_ENUM_NAMES specialises Codec for one enum, holds the table and forwards to
 * NamedEnumCodec, which does the work. The names must therefore follow the enum's values from 0
 * without gaps.
 */
#pragma once
// Enums written by name in data files ("alignment": "MiddleCenter"); their numbers are read too.
#include <array>
#include <string>

#include "engine/meta/Meta.h"

namespace engine::meta {

template <class E, size_t N>
struct NamedEnumCodec {
  static Json write(E v, const std::array<const char*, N>& names) {
    // A negative value turns into a huge size_t, fails the range test and is written as its number
    // through int64_t.
    auto i = static_cast<size_t>(v);
    return i < N ? Json(names[i]) : Json(static_cast<int64_t>(i));
  }
  static void read(E& v, const Json& j, ReadContext& ctx, const std::array<const char*, N>& names) {
    if (j.is_string()) {
      // The match is exact, case included, and the first of two equal names would win.
      for (size_t i = 0; i < N; ++i)
        if (j.get<std::string>() == names[i]) {
          v = static_cast<E>(i);
          return;
        }
      // No name matched: `v` keeps its value and the message lists the valid names, joined as "A,
      // B, C".
      std::string list;
      for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
      ctx.fail("unknown value '" + j.get<std::string>() + "' (expected one of " + list + ")");
    }
    // The range is checked before the cast, so a number without a name never gets into the enum;
    // 1.0 is refused too, being stored as a floating-point number.
    if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() < static_cast<int64_t>(N)) {
      v = static_cast<E>(j.get<int64_t>());
      return;
    }
    ctx.fail("expected a name or a number from 0 to " + std::to_string(N - 1));
  }
};

}  // namespace engine::meta

/// Declares the names of an enum's values 0, 1, 2, ... for data files. Use at global scope.
#define ENGINE_ENUM_NAMES(E, ...)                                                                        \
  template <>                                                                                            \
  struct engine::meta::Codec<E> {                                                                        \
    static constexpr std::array kNames{__VA_ARGS__};                                                     \
    static Json write(E v, WriteContext&) { return NamedEnumCodec<E, kNames.size()>::write(v, kNames); } \
    static void read(E& v, const Json& j, ReadContext& ctx) {                                            \
      NamedEnumCodec<E, kNames.size()>::read(v, j, ctx, kNames);                                         \
    }                                                                                                    \
  }
