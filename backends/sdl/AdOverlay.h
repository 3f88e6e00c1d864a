#pragma once
// The simulated ad services' test ads on the desktop: banners where their position puts them and a
// full-screen interstitial or video over everything, with a close button the player clicks. While a
// full-screen ad is up it takes every tap and key, as it would on a phone; a click on a banner
// "visits" its page and comes back (the banner's closed event).
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "backends/sdl/View.h"
#include "engine/core/Input.h"
#include "sdk/adservice/AdService.h"

namespace backends::sdl {

class SceneRenderer;

class AdOverlay {
 public:
  /// Density-independent pixels across the viewport.
  static constexpr float kDpAcross = adservice::kDpAcross;

  struct Layout {
    struct Banner {
      uint64_t id;
      SDL_FRect rect;
    };
    std::vector<Banner> banners;
    bool fullScreen = false;
    SDL_FRect close{};  // the full-screen ad's close button
  };
  /// Where the service's ads sit in a viewport (pixels, origin top left).
  [[nodiscard]] static Layout layout(const adservice::AdService& ads, const Viewport& vp);

  /// Draws the ads of the current world's service, if it has one.
  void draw(SceneRenderer& r, const Viewport& vp);
  /// A pointer event in engine screen pixels (origin bottom left). True when an ad took it, so the
  /// game must not see it.
  bool pointer(const engine::PointerEvent& e, const Viewport& vp);
  /// True when an ad took the key (Escape closes a full-screen ad).
  bool key(const engine::KeyEvent& e);

 private:
  std::optional<uint64_t> pressedBanner_;
  bool pressedClose_ = false;
};

}  // namespace backends::sdl
