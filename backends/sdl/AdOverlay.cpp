/*
 * Paints the simulated ads over a finished scene and turns clicks and Escape into close calls on
 * the ad service. Drawing and hit testing both take their rectangles from the same layout, worked
 * out anew on each call, so a click is tested against what is painted for that viewport. Between
 * calls only the target of the last press is remembered, because a click counts when press and
 * release hit the same thing. Where no service is found, nothing is drawn and no event is taken.
 */
#include "backends/sdl/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/sdl/SceneRenderer.h"
#include "engine/core/Log.h"
#include "engine/meta/EnumNames.h"

namespace backends::sdl {
namespace {

using engine::Color;
using engine::ui::TextAlignment;

bool inside(const SDL_FRect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

// Sizes arrive in dp and are cut to the viewport. With dp = 1.5 in a 540 x 960 viewport, a 320 x
// 50 banner at BottomCenter becomes 480 x 75 at x = 30, y = 885.
SDL_FRect bannerRect(const adservice::BannerOnScreen& b, const Viewport& vp, float dp) {
  using P = adservice::Position;
  auto vw = static_cast<float>(vp.w), vh = static_cast<float>(vp.h);
  float w = b.size.fullWidth ? vw : std::min(vw, static_cast<float>(b.size.width) * dp);
  float h = std::min(vh, static_cast<float>(b.size.height) * dp);
  // Starts centred along the top edge, so each case sets only what differs and TopCenter needs
  // nothing.
  float x = (vw - w) / 2, y = 0;
  switch (b.position) {
    case P::TopLeft:
      x = 0;
      break;
    case P::TopCenter:
      break;
    case P::TopRight:
      x = vw - w;
      break;
    case P::Center:
      y = (vh - h) / 2;
      break;
    case P::BottomLeft:
      x = 0, y = vh - h;
      break;
    case P::BottomCenter:
      y = vh - h;
      break;
    case P::BottomRight:
      x = vw - w, y = vh - h;
      break;
  }
  return {x, y, w, h};
}

// Rounds up, so 2.1 shows as "3 s" and "0 s" appears only once the time is used up.
std::string secondsText(double s) { return std::to_string(static_cast<int>(std::ceil(std::max(0.0, s)))) + " s"; }

// Test ads wear one look whatever their network: a light card with a "Test Ad" badge.
const Color kCard{0.97f, 0.97f, 0.95f, 1};
const Color kInk{0.12f, 0.13f, 0.18f, 1};
const Color kBadge{0.98f, 0.76f, 0.18f, 1};
const Color kAccent{0.16f, 0.55f, 0.95f, 1};

}  // namespace

AdOverlay::Layout AdOverlay::layout(const adservice::AdService& ads, const Viewport& vp) {
  Layout l;
  const float dp = static_cast<float>(vp.w) / kDpAcross;
  // Keeps the service's order, which draw relies on when it pairs banners with rectangles by
  // index.
  for (const auto& b : ads.banners()) l.banners.push_back({b.id, bannerRect(b, vp, dp)});
  if (ads.fullScreen()) {
    l.fullScreen = true;
    // With dp = 1.5 and a width of 540 pixels the button is 66 pixels square at x = 456, y = 18.
    float side = 44 * dp, margin = 12 * dp;
    l.close = {static_cast<float>(vp.w) - side - margin, margin, side, side};
  }
  return l;
}

void AdOverlay::draw(SceneRenderer& r, const Viewport& vp) {
  adservice::AdService* ads = adservice::AdService::find();
  if (!ads) return;
  const float dp = static_cast<float>(vp.w) / kDpAcross;
  const auto vw = static_cast<float>(vp.w), vh = static_cast<float>(vp.h);
  Layout l = layout(*ads, vp);
  auto banners = ads->banners();
  for (size_t i = 0; i < banners.size() && i < l.banners.size(); ++i) {
    const auto& b = banners[i];
    SDL_FRect rc = l.banners[i].rect;
    r.fillRect(rc, kCard);
    r.outlineRect(rc, std::max(1.0f, dp), kAccent);
    // A 50 dp banner reaches the 18 dp limit; a 30 dp one gets a 12.6 dp badge, which still fits
    // inside it.
    float badgeH = std::min(rc.h * 0.42f, 18 * dp);
    SDL_FRect badge{rc.x + 4 * dp, rc.y + 4 * dp, badgeH * 3.2f, badgeH};
    r.fillRect(badge, kBadge);
    r.drawText("Test Ad", badgeH * 0.8f, badge, TextAlignment::MiddleCenter, kInk);
    std::string label = std::string(engine::meta::enumName(b.network)) + " test banner " +
                        std::to_string(b.size.width) + "x" + std::to_string(b.size.height);
    // The width stops 4 dp short of the banner's right edge: the 10 dp are the 6 dp gap after the
    // badge plus that margin.
    SDL_FRect text{badge.x + badge.w + 6 * dp, rc.y, rc.x + rc.w - (badge.x + badge.w + 10 * dp), rc.h};
    r.drawText(label, std::min(rc.h * 0.3f, 14 * dp), text, TextAlignment::MiddleLeft, kInk);
  }
  auto full = ads->fullScreen();
  if (!full) return;
  r.fillRect({0, 0, vw, vh}, {0.05f, 0.06f, 0.1f, 0.94f});
  SDL_FRect card{24 * dp, vh * 0.22f, vw - 48 * dp, vh * 0.5f};
  r.fillRect(card, kCard);
  SDL_FRect badge{card.x + 12 * dp, card.y + 12 * dp, 72 * dp, 22 * dp};
  r.fillRect(badge, kBadge);
  r.drawText("Test Ad", 16 * dp, badge, TextAlignment::MiddleCenter, kInk);
  using K = adservice::Kind;
  const char* title = full->kind == K::Interstitial ? "Interstitial"
                      : full->kind == K::Rewarded   ? "Rewarded video"
                                                    : "Video";
  SDL_FRect titleBox{card.x, card.y + 50 * dp, card.w, 40 * dp};
  r.drawText(title, 30 * dp, titleBox, TextAlignment::MiddleCenter, kInk);
  SDL_FRect unitBox{card.x + 12 * dp, titleBox.y + 44 * dp, card.w - 24 * dp, 24 * dp};
  r.drawText(std::string(engine::meta::enumName(full->network)) + " · " + full->unit, 14 * dp, unitBox,
             TextAlignment::MiddleCenter, {0.35f, 0.37f, 0.45f, 1});
  SDL_FRect status{card.x + 12 * dp, card.y + card.h - 110 * dp, card.w - 24 * dp, 30 * dp};
  if (full->kind == K::Interstitial) {
    r.drawText("Close the ad to go back to the game", 16 * dp, status, TextAlignment::MiddleCenter, kInk);
  } else {
    // The floor keeps the division below defined when the video length is zero. With 12 of 30
    // seconds remaining, 0.6 of the bar is filled.
    double total = std::max(0.001, ads->settings().videoSeconds);
    auto played = static_cast<float>(std::clamp(1 - full->remaining / total, 0.0, 1.0));
    SDL_FRect bar{card.x + 24 * dp, card.y + card.h - 60 * dp, card.w - 48 * dp, 12 * dp};
    r.fillRect(bar, {0.82f, 0.84f, 0.88f, 1});
    r.fillRect({bar.x, bar.y, bar.w * played, bar.h}, kAccent);
    std::string line;
    if (full->remaining > 0)
      line = full->kind == K::Rewarded ? "Reward in " + secondsText(full->remaining)
                                       : "Ends in " + secondsText(full->remaining);
    else if (full->kind == K::Rewarded)
      line = full->rewardEarned ? "Reward earned: " + std::to_string(static_cast<int>(ads->settings().rewardAmount)) +
                                      " " + ads->settings().rewardType
                                : "Video watched";
    else
      line = "Video watched";
    r.drawText(line, 18 * dp, status, TextAlignment::MiddleCenter, kInk);
  }
  // The close button: a round badge with a cross, always on top of the ad.
  SDL_FRect c = l.close;
  r.fillRect(c, {1, 1, 1, 0.92f});
  r.outlineRect(c, std::max(1.0f, 2 * dp), kInk);
  float m = c.w * 0.3f, k = std::max(2.0f, 3 * dp);
  r.drawLine({c.x + m, c.y + m}, {c.x + c.w - m, c.y + c.h - m}, k, kInk);
  r.drawLine({c.x + c.w - m, c.y + m}, {c.x + m, c.y + c.h - m}, k, kInk);
}

bool AdOverlay::pointer(const engine::PointerEvent& e, const Viewport& vp) {
  adservice::AdService* ads = adservice::AdService::find();
  if (!ads) return false;
  using PK = engine::PointerEvent::Kind;
  // Overlay coordinates count from the top.
  const float x = e.position.x, y = static_cast<float>(vp.h) - e.position.y;
  Layout l = layout(*ads, vp);
  if (l.fullScreen) {
    // Each press rewrites the flag, so sliding off the button, or onto it from elsewhere, does not
    // close the ad.
    if (e.kind == PK::Press) pressedClose_ = inside(l.close, x, y);
    if (e.kind == PK::Release) {
      if (pressedClose_ && inside(l.close, x, y)) ads->closeFullScreen();
      pressedClose_ = false;
    }
    // A banner press made before the ad came up must not turn into a click once it has gone.
    pressedBanner_.reset();
    return true;  // nothing under a full-screen ad is reachable
  }
  // Likewise, a press on the close button is void if the ad went away before the release.
  pressedClose_ = false;
  for (const auto& b : l.banners) {
    if (!inside(b.rect, x, y)) continue;
    if (e.kind == PK::Press) pressedBanner_ = b.id;
    // Compared by id, since the list of banners may change between press and release.
    if (e.kind == PK::Release && pressedBanner_ == b.id) {
      engine::DebugLog::info("Test banner clicked: its page opened and the player came back");
      ads->closeBanner(b.id);
      pressedBanner_.reset();
    }
    // Moves over a banner still reach the game; other events on it stop here.
    return e.kind != PK::Move;
  }
  if (e.kind == PK::Release) pressedBanner_.reset();
  return false;
}

// Takes key releases as well as presses while the ad is up, though only Escape going down closes
// it.
bool AdOverlay::key(const engine::KeyEvent& e) {
  adservice::AdService* ads = adservice::AdService::find();
  if (!ads || !ads->fullScreen()) return false;
  if (e.down && e.key == engine::Key::Escape) ads->closeFullScreen();
  return true;
}

}  // namespace backends::sdl
