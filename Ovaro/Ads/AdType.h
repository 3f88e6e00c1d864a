#pragma once
// The ad vocabulary every monetization class shares: the kinds that show and hide requests name,
// and the banner sizes of the AdMob configuration.
#include <array>
#include <concepts>
#include <cstdint>
#include <string>

#include "engine/meta/Meta.h"

namespace Ovaro {

enum class AdType : int32_t { BANNER_TOP = 0, BANNER_BOTTOM = 1, INTERSTITIAL = 2 };

enum class AdSize : int32_t { BANNER = 0, SMART_BANNER = 1, IAB_BANNER = 2, LEADERBOARD = 3, MEDIUM_RECTANGLE = 4 };

/// Show and hide requests take their kinds as a variable-length argument list.
template <class... A>
concept AdTypes = (std::same_as<A, AdType> && ...);

namespace detail {
/// Enums of authored ad data: written by name, read by name or by any number, because a list may
/// hold a value outside the enum, which the code then skips or maps to its fallback.
template <class E, size_t N>
struct AdEnumCodec {
  static engine::Json write(E v, const std::array<const char*, N>& names) {
    auto i = static_cast<int64_t>(v);
    return i >= 0 && i < static_cast<int64_t>(N) ? engine::Json(names[static_cast<size_t>(i)]) : engine::Json(i);
  }
  static void read(E& v, const engine::Json& j, engine::meta::ReadContext& ctx,
                   const std::array<const char*, N>& names) {
    if (j.is_string()) {
      for (size_t i = 0; i < N; ++i)
        if (j.get<std::string>() == names[i]) {
          v = static_cast<E>(i);
          return;
        }
      std::string list;
      for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
      ctx.fail("unknown value '" + j.get<std::string>() + "' (expected a number or one of " + list + ")");
    }
    int32_t n = 0;
    engine::meta::Codec<int32_t>::read(n, j, ctx);
    v = static_cast<E>(n);
  }
};
}  // namespace detail

}  // namespace Ovaro

#define OVARO_AD_ENUM_NAMES(E, ...)                                                                                  \
  template <>                                                                                                        \
  struct engine::meta::Codec<E> {                                                                                    \
    static constexpr std::array kNames{__VA_ARGS__};                                                                 \
    static Json write(E v, WriteContext&) { return Ovaro::detail::AdEnumCodec<E, kNames.size()>::write(v, kNames); } \
    static void read(E& v, const Json& j, ReadContext& ctx) {                                                        \
      Ovaro::detail::AdEnumCodec<E, kNames.size()>::read(v, j, ctx, kNames);                                         \
    }                                                                                                                \
  }

OVARO_AD_ENUM_NAMES(Ovaro::AdType, "BANNER_TOP", "BANNER_BOTTOM", "INTERSTITIAL");
OVARO_AD_ENUM_NAMES(Ovaro::AdSize, "BANNER", "SMART_BANNER", "IAB_BANNER", "LEADERBOARD", "MEDIUM_RECTANGLE");
