#pragma once
// Enums written by name in data files ("alignment": "MiddleCenter"); their numbers are read too
// (the codec is in engine/codec/Codecs.h). A closed enum takes only its own numbers; an open one
// (authored lists that may hold a value outside the enum, which the code then skips or maps to a
// fallback) takes any number.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace engine::meta {

/// The names of an enum's values 0, 1, 2, ...; given by ENGINE_ENUM_NAMES.
template <class E>
struct EnumNames {};

template <class E>
concept NamedEnum = requires {
  EnumNames<E>::kNames;
};

/// The name of `e` in its table: the one spelling of each value, for data files, log lines and the
/// transcript alike. A number outside the table (an open enum's stray value) gives "".
template <NamedEnum E>
[[nodiscard]] constexpr const char* enumName(E e) noexcept {
  constexpr auto& names = EnumNames<E>::kNames;
  const auto n = static_cast<std::underlying_type_t<E>>(e);
  if constexpr (std::is_signed_v<decltype(n)>)
    if (n < 0) return "";
  return static_cast<size_t>(n) < names.size() ? names[static_cast<size_t>(n)] : "";
}

/// The value named `name` in E's table, if there is one.
template <NamedEnum E>
[[nodiscard]] constexpr std::optional<E> enumFromName(std::string_view name) noexcept {
  constexpr auto& names = EnumNames<E>::kNames;
  for (size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace engine::meta

/// Declares the names of an enum's values 0, 1, 2, ... for data files. Use at global scope.
#define ENGINE_ENUM_NAMES(E, ...) ENGINE_ENUM_NAMES_OF(E, false, __VA_ARGS__)
/// The same for an enum whose data may hold any number of its underlying type.
#define ENGINE_OPEN_ENUM_NAMES(E, ...) ENGINE_ENUM_NAMES_OF(E, true, __VA_ARGS__)
#define ENGINE_ENUM_NAMES_OF(E, open, ...)           \
  template <>                                        \
  struct engine::meta::EnumNames<E> {                \
    static constexpr std::array kNames{__VA_ARGS__}; \
    static constexpr bool kOpen = open;              \
  }
