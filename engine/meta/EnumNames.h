#pragma once
// Enums written by name in data files ("alignment": "MiddleCenter"); their numbers are read too
// (the codec is in engine/codec/Codecs.h). A closed enum takes only its own numbers; an open one
// (authored lists that may hold a value outside the enum, which the code then skips or maps to a
// fallback) takes any number.
#include <array>

namespace engine::meta {

/// The names of an enum's values 0, 1, 2, ...; given by ENGINE_ENUM_NAMES.
template <class E>
struct EnumNames {};

template <class E>
concept NamedEnum = requires {
  EnumNames<E>::kNames;
};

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
