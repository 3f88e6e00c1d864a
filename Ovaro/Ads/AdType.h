#pragma once
// The ad vocabulary every monetization class shares: the kinds that show and hide requests name,
// and the banner sizes of the AdMob configuration.
#include <concepts>
#include <cstdint>

#include "engine/meta/EnumNames.h"

namespace Ovaro {

enum class AdType : int32_t { BANNER_TOP = 0, BANNER_BOTTOM = 1, INTERSTITIAL = 2 };

enum class AdSize : int32_t { BANNER = 0, SMART_BANNER = 1, IAB_BANNER = 2, LEADERBOARD = 3, MEDIUM_RECTANGLE = 4 };

/// Show and hide requests take their kinds as a variable-length argument list.
template <class... A>
concept AdTypes = (std::same_as<A, AdType> && ...);

}  // namespace Ovaro

// Authored ad lists may hold a value outside the enum, which the code skips or maps to a fallback.
ENGINE_OPEN_ENUM_NAMES(Ovaro::AdType, "BANNER_TOP", "BANNER_BOTTOM", "INTERSTITIAL");
ENGINE_OPEN_ENUM_NAMES(Ovaro::AdSize, "BANNER", "SMART_BANNER", "IAB_BANNER", "LEADERBOARD", "MEDIUM_RECTANGLE");
